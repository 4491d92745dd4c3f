// velsetup: installs the product's files from the directory it runs from
// into a directory the user chooses.
#include "control/CommandLine.h"
#include "frontend/qt-common/QtMessageBoxes.h"
#include "frontend/qt-velsetup/SetupWindow.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/MountSurvey.h"
#include "platform/linux/XdgDirectories.h"
#include "setup/SetupDialog.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    const velmora::ParsedCommandLine parsed =
        velmora::ParseSetupArguments(std::vector<std::string>(argv + 1, argv + argc));
    switch (parsed.action) {
    case velmora::CommandAction::Usage:
        std::fprintf(stderr, "velsetup: %s\n%s\n", parsed.error.c_str(), velmora::SetupUsageLine().c_str());
        return velmora::kUsageExitCode;
    case velmora::CommandAction::Help:
        std::fputs(velmora::SetupHelpText().c_str(), stdout);
        return 0;
    case velmora::CommandAction::Version:
        std::printf("%s\n", velmora::VersionText("velsetup").c_str());
        return 0;
    case velmora::CommandAction::Run:
    case velmora::CommandAction::Control: // velsetup has no control commands
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velsetup"));

    velmora::SetupWindow window;
    velmora::QtMessageBoxes messages([&window] { return &window; });
    const auto platform = velmora::linux_desktop::MakeLinuxServices(messages, nullptr, {}, "velsetup");
    velmora::Services& services = platform->Get();

    const std::string dataHome = velmora::linux_desktop::DataHome();
    velmora::SetupPlaces places;
    places.defaultTarget = dataHome + "/Velmora3";
    places.programsFolder = dataHome + "/applications/";
    places.startupFolder = velmora::linux_desktop::ConfigHome() + "/autostart/";

    velmora::QtSleeper sleeper;
    velmora::linux_desktop::MountTableSurvey drives;
    velmora::SetupDialog logic(services, window, sleeper, drives, places);
    window.Attach(&logic);

    logic.OnInitDialog();
    window.exec();
    return logic.ExitCode();
}

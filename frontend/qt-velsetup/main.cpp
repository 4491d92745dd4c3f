// velsetup: installs the product's files from the directory it runs from
// into a directory the user chooses; `velsetup --uninstall` removes them.
#include "frontend/qt-common/QtMessageBoxes.h"
#include "frontend/qt-velsetup/SetupCommands.h"
#include "frontend/qt-velsetup/SetupWindow.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/MountSurvey.h"
#include "platform/linux/XdgDirectories.h"
#include "setup/SetupDialog.h"

#include <QApplication>

#include <string>

int main(int argc, char** argv) {
    // An engaged result ends the program even when the code is 0; nullopt alone goes on to the
    // window. This runs before QApplication exists, so a command can't use widgets here.
    if (const std::optional<int> code = velmora::RunSetupCommand(argc, argv)) return *code;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velsetup"));

    velmora::SetupWindow window;
    velmora::QtMessageBoxes messages([&window] { return &window; });
    const auto platform = velmora::linux_desktop::MakeLinuxServices(messages, nullptr, {}, "velsetup");
    velmora::Services& services = platform->Get();

    const std::string dataHome = velmora::linux_desktop::DataHome();
    velmora::SetupPlaces places;
    // With a data home of /d this gives /d/Velmora3. The two folders below end in a slash; this
    // path and the menu entry do not.
    places.defaultTarget = dataHome + "/Velmora3";
    places.programsFolder = dataHome + "/applications/";
    places.startupFolder = velmora::linux_desktop::ConfigHome() + "/autostart/";
    places.menuEntry = dataHome + "/applications/velmora.desktop";

    velmora::QtSleeper sleeper;
    velmora::linux_desktop::MountTableSurvey drives;
    // The window must exist first, as the logic takes it as its view; Attach then closes the
    // circle.
    velmora::SetupDialog logic(services, window, sleeper, drives, places);
    window.Attach(&logic);

    logic.OnInitDialog();
    window.exec();
    // The logic's own result, not the value exec() returns.
    return logic.ExitCode();
}

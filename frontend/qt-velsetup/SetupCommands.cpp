/*
 * Handles the command lines of velsetup that need no installer window and tells the caller whether
 * to open it. RunSetupCommand tries the uninstall form first and then the general options,
 * printing text or running the uninstaller and returning an exit code; an empty result means the
 * window should run. Only the uninstall path creates a QApplication, so usage, help and version
 * work without a display. Because Qt allows one application object at a time, the call has to come
 * before the caller creates its own.
 */
#include "frontend/qt-velsetup/SetupCommands.h"

#include "common/ProgramDirectory.h"
#include "control/CommandLine.h"
#include "frontend/qt-common/QtMessageBoxes.h"
#include "frontend/qt-velsetup/SetupWindow.h"
#include "platform/linux/LinuxServices.h"
#include "platform/linux/RegistryFileStore.h"
#include "platform/linux/XdgDirectories.h"
#include "rotation/ImageList.h"
#include "setup/Uninstaller.h"
#include "sources/FolderList.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <vector>

namespace velmora {
namespace {

// The folder velsetup runs from, or the one named; the user's menu entry,
// start-up link and own files. On Linux the settings are a file of their
// own, so they go with the image list when asked.
int Uninstall(int argc, char** argv, const std::string& named) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("velsetup"));
    QtMessageBoxes messages;
    const auto platform = linux_desktop::MakeLinuxServices(messages, nullptr, {}, "velsetup");
    Services& services = platform->Get();
    UninstallPlaces places;
    places.installDir = named;
    if (places.installDir.empty()) {
        places.installDir = GetProgramDirectory(services);
        // The last character is dropped as the trailing separator, so /opt/velmora/ becomes
        // /opt/velmora. The size check keeps a bare / from becoming empty.
        if (places.installDir.size() > 1) places.installDir.pop_back();
    }
    places.menuEntry = linux_desktop::DataHome() + "/applications/velmora.desktop";
    places.startupLink = services.paths->StartupLinkPath();
    places.userFiles = {ListFilePath(services), FolderListPath(*services.paths),
                        linux_desktop::RegistryFileStore::DefaultFilePath()};
    // Its waits run an event loop, so windows are still painted while the uninstaller pauses.
    QtSleeper sleeper;
    return Uninstaller(services, sleeper, nullptr, places).Run();
}

} // namespace

std::optional<int> RunSetupCommand(int argc, char** argv) {
    // Needs argc to be at least 1, since the program's name is skipped.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // An empty folder is still a request to uninstall: Uninstall then takes the program's own
    // directory.
    if (const std::optional<std::string> folder = ParseUninstallArguments(arguments))
        return Uninstall(argc, argv, *folder);
    const ParsedCommandLine parsed = ParseSetupArguments(arguments);
    switch (parsed.action) {
    case CommandAction::Usage:
        // The error goes to stderr and the help text to stdout, so redirected output never
        // receives a usage error.
        std::fprintf(stderr, "velsetup: %s\n%s\n", parsed.error.c_str(), SetupUsageLine().c_str());
        return kUsageExitCode;
    case CommandAction::Help:
        std::fputs(SetupHelpText().c_str(), stdout);
        return 0;
    case CommandAction::Version:
        std::printf("%s\n", VersionText("velsetup").c_str());
        return 0;
    case CommandAction::Run:
    case CommandAction::Control: // velsetup has no control commands
        break;
    }
    return std::nullopt;
}

} // namespace velmora

// Where velmora and velsetup find and put their files on Windows.
#pragma once

#include "common/Platform.h"
#include "setup/SetupDialog.h"

#include <string>

namespace velmora::win32 {

class WindowsPaths final : public SystemPaths {
public:
    // The Windows directory (GetWindowsDirectoryA), without a closing
    // backslash.
    std::string ListDirectory() override;
    // "C:\Velmora\Velmora.LST".
    std::string OldListPath() override;
    // GetModuleFileNameA of the running program; empty when it does not fit
    // the path buffer.
    std::string ProgramFile() override;
    // velmora.lnk in the user's Startup folder. The StartUp folder under the
    // Windows directory exists only on Windows 9x: a link saved there would
    // fail on every NT-family system, so the link goes where the shell
    // starts programs with the session.
    std::string StartupLinkPath() override;
    // Velmora in the user's local application data folder
    // (%LOCALAPPDATA%\Velmora); empty when the shell has no such folder.
    std::string CacheDirectory() override;
    // The user's Pictures folder (the shell's known folder, which the user
    // may have moved); empty when the shell has none.
    std::string PicturesDirectory() override;
};

// A shell folder (CSIDL_...) of the current user through SHGetFolderPathA,
// without a closing backslash; empty when the shell has none.
std::string ShellFolder(int csidl);

// The installer's places: "C:\Program Files\Velmora3" as the target offered,
// the user's Programs and Startup folders of the Start menu, and Velmora.lnk
// in that Programs folder as the menu entry.
SetupPlaces WindowsSetupPlaces();

} // namespace velmora::win32

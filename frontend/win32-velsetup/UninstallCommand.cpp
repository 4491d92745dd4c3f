/*
 * Removes an installation from the command line, in one or two processes. Started without a folder
 * from the installed program, it hands the work to a temporary copy of itself and ends with code
 * 0. The copy is started with the folder named, which takes it past the copying step to the
 * Uninstaller.
 */
#include "frontend/win32-velsetup/UninstallCommand.h"

#include "common/FileOps.h"
#include "common/ProgramDirectory.h"
#include "common/WideName_win32.h"
#include "frontend/win32-velsetup/PaintingSleeper.h"
#include "platform/win32/UninstallRegistry.h"
#include "platform/win32/Win32Services.h"
#include "platform/win32/WindowsPaths.h"
#include "rotation/ImageList.h"
#include "rotation/Settings.h"
#include "setup/SetupFiles.h"
#include "setup/Uninstaller.h"
#include "sources/FolderList.h"

#include <windows.h>

namespace velmora {
namespace {

std::wstring TemporaryFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    // Zero means failure, and a larger value is the size that would have been needed; both are
    // reported as an empty string.
    if (length == 0 || length > MAX_PATH) return std::wstring();
    return std::wstring(buffer, length); // ends with a backslash
}

// Copies the running program into the temporary folder and starts the copy
// on `folder`, from the temporary folder, so that nothing of this process
// stays in the folder to be removed. False when that could not be done.
bool StartFromTemporaryCopy(const std::string& self, const std::string& folder) {
    const std::wstring temporary = TemporaryFolder();
    if (temporary.empty()) return false;
    // The process id keeps the copies of two uninstallers running at once apart.
    const std::wstring copy =
        temporary + L"velsetup-uninstall-" + std::to_wstring(GetCurrentProcessId()) + L".exe";
    if (!CopyFileW(WideName(self).c_str(), copy.c_str(), FALSE)) return false;
    // The quotes keep paths with spaces as single arguments. The string is a variable because
    // CreateProcessW may write into it.
    std::wstring commandLine = L"\"" + copy + L"\" /uninstall \"" + WideName(folder) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        temporary.c_str(), &startup, &process)) {
        DeleteFileW(copy.c_str());
        return false;
    }
    // Closing the handles does not end the copy; it runs on by itself.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool InTemporaryFolder(const std::string& file) {
    const std::wstring temporary = TemporaryFolder();
    const std::wstring wide = WideName(file);
    return !temporary.empty() && wide.size() > temporary.size() &&
           CompareStringOrdinal(wide.c_str(), static_cast<int>(temporary.size()), temporary.c_str(),
                                static_cast<int>(temporary.size()), TRUE) == CSTR_EQUAL;
}

std::string WithoutClosingSeparator(std::string path) {
    while (path.size() > 3 && IsDirSeparator(path.back())) path.pop_back();
    return path;
}

} // namespace

std::optional<int> RunUninstallCommand(const std::vector<std::string>& arguments,
                                       win32::Win32MessageBoxes& messages) {
    const std::optional<std::string> named = ParseUninstallArguments(arguments);
    if (!named) return std::nullopt;
    const auto platform = win32::MakeWin32Services(messages, nullptr, "velsetup");
    Services& services = platform->Get();
    const std::string self = services.paths->ProgramFile();
    const std::string folder =
        named->empty() ? WithoutClosingSeparator(GetProgramDirectory(services)) : *named;
    // Only an unnamed folder leads to a copy, so the copy does not copy itself again. If the copy
    // cannot be made or started, the removal goes on in this process.
    if (named->empty() && SameFile(self, folder + "\\" + std::string(kSetupProgramFileName)) &&
        StartFromTemporaryCopy(self, folder))
        return 0;

    UninstallPlaces places;
    places.installDir = folder;
    places.menuEntry = win32::WindowsSetupPlaces().menuEntry;
    places.startupLink = services.paths->StartupLinkPath();
    places.userFiles = {ListFilePath(services), FolderListPath(*services.paths)};
    win32::UninstallRegistry registry(kSettingsKey);
    PaintingSleeper sleeper;
    const int code = Uninstaller(services, sleeper, &registry, places).Run();
    // The copy cannot delete itself while it runs.
    if (InTemporaryFolder(self)) MoveFileExW(WideName(self).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
    return code;
}

} // namespace velmora

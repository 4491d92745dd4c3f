/*
 * Asks Windows for the folders and files the program and its installer use, and returns them as
 * narrow strings. Folder lookups pass through one trimming helper, so callers append a name with a
 * single backslash. A failed lookup gives an empty string.
 */
#include "platform/win32/WindowsPaths.h"

#include "common/WideName_win32.h"
#include "uidata/SetupTexts.h"

#include <windows.h>
#include <shlobj.h>

namespace velmora::win32 {

namespace {

std::string WithoutClosingBackslash(std::string path) {
    // "C:\" keeps its backslash: "C:" alone would name the current
    // directory of drive C.
    if (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    // Longer than three characters, "C:\Users\" becomes "C:\Users"; one closing separator is
    // removed.
    return path;
}

} // namespace

std::string WindowsPaths::ListDirectory() {
    char buffer[MAX_PATH];
    const UINT length = GetWindowsDirectoryA(buffer, sizeof buffer);
    // For a short buffer the call returns the size it needs, so a length of MAX_PATH or more means
    // nothing usable was written.
    if (length == 0 || length >= sizeof buffer) return std::string();
    return WithoutClosingBackslash(std::string(buffer, length));
}

std::string WindowsPaths::OldListPath() { return "C:\\Velmora\\Velmora.LST"; }

std::string WindowsPaths::ProgramFile() {
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    // A truncated path returns the full buffer size, so equality counts as failure here.
    if (length == 0 || length >= sizeof buffer) return std::string();
    return std::string(buffer, length);
}

std::string WindowsPaths::StartupLinkPath() {
    const std::string folder = ShellFolder(CSIDL_STARTUP);
    // Without this test a missing folder would give "\velmora.lnk", a path at the root of the
    // current drive.
    return folder.empty() ? std::string() : folder + "\\velmora.lnk";
}

std::string WindowsPaths::CacheDirectory() {
    const std::string folder = ShellFolder(CSIDL_LOCAL_APPDATA);
    return folder.empty() ? std::string() : folder + "\\Velmora";
}

std::string WindowsPaths::PicturesDirectory() {
    PWSTR folder = nullptr;
    std::string path;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, KF_FLAG_DEFAULT, nullptr, &folder)))
        path = WithoutClosingBackslash(NarrowName(folder));
    // The shell's string is the caller's to free, whether the lookup succeeded or not; null is
    // allowed.
    CoTaskMemFree(folder);
    return path;
}

std::string ShellFolder(int csidl) {
    char buffer[MAX_PATH];
    if (FAILED(SHGetFolderPathA(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, buffer))) return std::string();
    return WithoutClosingBackslash(buffer);
}

SetupPlaces WindowsSetupPlaces() {
    SetupPlaces places;
    places.defaultTarget = "C:\\Program Files\\" + std::string(setup_texts::kTargetSuffix);
    places.programsFolder = ShellFolder(CSIDL_PROGRAMS) + "\\";
    places.startupFolder = ShellFolder(CSIDL_STARTUP) + "\\";
    const std::string programs = ShellFolder(CSIDL_PROGRAMS);
    if (!programs.empty()) places.menuEntry = programs + "\\Velmora.lnk";
    return places;
}

} // namespace velmora::win32

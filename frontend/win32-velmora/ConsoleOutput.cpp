#include "frontend/win32-velmora/ConsoleOutput.h"

#include "common/WideName_win32.h"

namespace velmora::win32 {

namespace {

// A console shows text in its own code page, which is seldom the program's
// (the OEM code page, or any the user chose): it gets the text as UTF-16.
// A file or a pipe gets the bytes as they are.
bool Write(HANDLE handle, const std::string& text) {
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = WideName(text);
        DWORD written = 0;
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) &&
               written == wide.size();
    }
    DWORD written = 0;
    return WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
           written == text.size();
}

} // namespace

ConsoleOutput::~ConsoleOutput() {
    if (console_ != nullptr) CloseHandle(console_);
}

HANDLE ConsoleOutput::ParentConsole() {
    if (!attachTried_) {
        attachTried_ = true;
        if (AttachConsole(ATTACH_PARENT_PROCESS)) {
            console_ = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
            if (console_ == INVALID_HANDLE_VALUE) console_ = nullptr;
        }
    }
    return console_;
}

HANDLE ConsoleOutput::Target(DWORD which) {
    const HANDLE given = GetStdHandle(which);
    if (given != nullptr && given != INVALID_HANDLE_VALUE && GetFileType(given) != FILE_TYPE_UNKNOWN)
        return given;
    return ParentConsole();
}

void ConsoleOutput::Out(const std::string& text) { Out(text, text); }

void ConsoleOutput::Out(const std::string& text, const std::string& boxText) {
    if (text.empty()) return;
    const HANDLE target = Target(STD_OUTPUT_HANDLE);
    if (target == nullptr || !Write(target, text)) unwritten_ += boxText;
}

void ConsoleOutput::Error(const std::string& text) {
    if (const HANDLE target = Target(STD_ERROR_HANDLE)) Write(target, text);
}

void ConsoleOutput::ShowUnwritten(const char* caption) {
    if (unwritten_.empty()) return;
    MessageBoxA(nullptr, unwritten_.c_str(), caption, MB_OK | MB_ICONINFORMATION);
    unwritten_.clear();
}

} // namespace velmora::win32

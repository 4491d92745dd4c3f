// Where velmora.exe's command line writes: the standard output or error it
// was given (a pipe or a file, as a shell under Wine gives it), else the
// console of the program that started it. What was meant for the standard
// output and found neither is shown in a message box at the end.
#pragma once

#include <windows.h>

#include <string>

namespace velmora::win32 {

class ConsoleOutput {
public:
    ConsoleOutput() = default;
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;
    ~ConsoleOutput();

    void Out(const std::string& text);
    // `text` on the standard output; `boxText` in the message box when there is none.
    void Out(const std::string& text, const std::string& boxText);
    void Error(const std::string& text);
    // Shows the standard output's text that could not be written, if any.
    void ShowUnwritten(const char* caption);

private:
    // The handle for the standard handle `which`; nullptr for none.
    HANDLE Target(DWORD which);
    HANDLE ParentConsole();

    bool attachTried_ = false;
    HANDLE console_ = nullptr;
    std::string unwritten_;
};

} // namespace velmora::win32

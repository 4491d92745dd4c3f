// The command line's way to a running velmora.exe: this user's control
// pipe (see ControlChannel.h), the Windows services for work done here,
// and the standard output or the starting console.
#pragma once

#include "control/BoxText.h"
#include "control/CommandRunner.h"
#include "frontend/win32-velmora/ConsoleOutput.h"
#include "frontend/win32-velmora/ControlChannel.h"
#include "platform/win32/Win32Services.h"

#include <windows.h>

#include <memory>

namespace velmora::win32 {

class Win32CommandPlatform final : public CommandPlatform {
public:
    Win32CommandPlatform() = default;

    bool InstanceRuns() override;
    std::optional<std::string> Ask(const ControlRequest& request, int timeoutMs) override;
    bool WaitUntilEnded(int timeoutMs) override;
    Services& LocalServices(MessageBoxes& console) override;
    void Print(const std::string& text) override { output_.Out(text); }
    void PrintError(const std::string& text) override { output_.Error(text); }
    void PrintHelp(const std::string& text) override { output_.Out(text, TextForMessageBox(text)); }

    ConsoleOutput& Output() { return output_; }

private:
    ControlConnection connection_;
    ConsoleOutput output_;
    std::unique_ptr<Win32Services> services_;
};

// Carries out a command line that does not start velmora (see
// RunCommandLine), then shows in a box what could not be written to a
// console; returns the exit code.
int RunWin32CommandLine(const ParsedCommandLine& parsed);

} // namespace velmora::win32

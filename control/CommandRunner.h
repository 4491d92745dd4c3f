// What `velmora OPTION` does for every option but a normal start, the same
// on every system: --help, --version and a wrong command line print their
// text; a control command goes to the running velmora, or is carried out
// here when none runs (--next, --status, --placement, --monitors).
#pragma once

#include "common/Services.h"
#include "control/CommandLine.h"

#include <optional>
#include <string>

namespace velmora {

// What the command line needs of its system.
class CommandPlatform {
public:
    virtual ~CommandPlatform() = default;

    // Whether a velmora runs now. Where the system allows it, a "no" holds
    // while this object lives: no velmora starts meanwhile.
    virtual bool InstanceRuns() = 0;
    // Sends `request` to the running velmora; its reply text once it has
    // acknowledged, nullopt when it did not within `timeoutMs`.
    virtual std::optional<std::string> Ask(const ControlRequest& request, int timeoutMs) = 0;
    // Waits up to `timeoutMs` for the running velmora to end; true once it has.
    virtual bool WaitUntilEnded(int timeoutMs) = 0;

    // The system's services for the work done here; their message boxes are
    // `console`. Made once, when first asked for.
    virtual Services& LocalServices(MessageBoxes& console) = 0;
    // Returns once the wallpaper changes asked for so far are made.
    virtual void FinishChanges() {}

    // Standard output and standard error.
    virtual void Print(const std::string& text) = 0;
    virtual void PrintError(const std::string& text) = 0;
    // The help on the standard output; a system that shows it in a message
    // box where there is no output lays it out for the box there.
    virtual void PrintHelp(const std::string& text) { Print(text); }
};

// How long a command waits for the running instance: a change may wait for
// the desktop's tool, which gets a few seconds.
inline constexpr int kAnswerTimeoutMs = 15000;
inline constexpr int kQuitTimeoutMs = 10000;

// Carries out `parsed` (anything but CommandAction::Run); the exit code:
// 0 done, 1 velmora not running or not answering, 2 a wrong command line.
int RunCommandLine(const ParsedCommandLine& parsed, CommandPlatform& platform);

} // namespace velmora

#include "control/CommandRunner.h"

#include "control/ConsoleMessages.h"
#include "control/HeadlessCommands.h"
#include "rotation/Settings.h"
#include "uidata/Resources.h"

namespace velmora {

namespace {

// The request carried out here, by a process that is not the running
// instance (none runs).
int RunHere(const ControlRequest& request, CommandPlatform& platform) {
    ConsoleMessages console([&platform](const std::string& line) { platform.PrintError(line); });
    switch (request.verb) {
    case ControlVerb::Next: {
        Services& services = platform.LocalServices(console);
        if (!ChangeOnce(services)) {
            platform.PrintError("velmora: nothing was changed: the image list has no picture to apply\n");
            return 1;
        }
        platform.FinishChanges();
        return 0;
    }
    case ControlVerb::Status:
        platform.Print(FormatStatus(StoredStatus(platform.LocalServices(console))));
        return 0;
    case ControlVerb::Placement:
        // The parser took only known words.
        if (const std::optional<Placement> placement = ParsePlacement(request.word))
            SavePlacement(platform.LocalServices(console), *placement);
        return 0;
    case ControlVerb::Monitors:
        if (const std::optional<MonitorMode> mode = ParseMonitorMode(request.word))
            SaveMonitorMode(platform.LocalServices(console), *mode);
        return 0;
    case ControlVerb::Pause:
    case ControlVerb::Resume:
        // Stored for the next start, as a running velmora stores it: a
        // stored pause can be lifted without starting velmora.
        SavePaused(platform.LocalServices(console), request.verb == ControlVerb::Pause);
        return 0;
    case ControlVerb::ComeForward:
    case ControlVerb::Show:
    case ControlVerb::Quit:
        platform.PrintError("velmora is not running\n");
        return 1;
    }
    return 1;
}

int RunControlCommand(const ControlRequest& request, CommandPlatform& platform) {
    if (platform.InstanceRuns()) {
        if (const std::optional<std::string> reply = platform.Ask(request, kAnswerTimeoutMs)) {
            platform.Print(*reply);
            if (request.verb == ControlVerb::Quit && !platform.WaitUntilEnded(kQuitTimeoutMs)) {
                platform.PrintError("velmora: the running velmora has not ended yet\n");
                return 1;
            }
            return 0;
        }
        // No answer because the running one has ended meanwhile (it was
        // another command line): then nobody runs.
        if (platform.InstanceRuns()) {
            platform.PrintError("velmora: the running velmora did not answer\n");
            return 1;
        }
    }
    return RunHere(request, platform);
}

} // namespace

int RunCommandLine(const ParsedCommandLine& parsed, CommandPlatform& platform) {
    switch (parsed.action) {
    case CommandAction::Usage:
        platform.PrintError("velmora: " + parsed.error + "\n" + VelmoraUsageLine() + "\n");
        return kUsageExitCode;
    case CommandAction::Help:
        platform.PrintHelp(VelmoraHelpText());
        return 0;
    case CommandAction::Version:
        platform.Print(VersionText(kAppName) + "\n");
        return 0;
    case CommandAction::Control:
        return RunControlCommand(parsed.request, platform);
    case CommandAction::Run:
        break;
    }
    platform.PrintError("velmora: nothing to do on the command line\n");
    return kUsageExitCode;
}

} // namespace velmora

/*
 * Turns a parsed command line into printed text and an exit code. RunCommandLine answers help,
 * version and usage errors itself and passes a control request to RunControlCommand. That one
 * first settles the path and turns down a bad folder, then asks the running instance, and falls
 * back to RunHere when there is none. The order counts: InstanceRuns has to say no before RunHere
 * touches stored settings, because where the system allows it that answer also keeps a velmora
 * from starting meanwhile. Output, waiting and services are reached through CommandPlatform, so
 * nothing here depends on the system.
 */
#include "control/CommandRunner.h"

#include "control/ConsoleMessages.h"
#include "control/FolderCommands.h"
#include "control/HeadlessCommands.h"
#include "rotation/LockScreenPicture.h"
#include "rotation/Settings.h"
#include "uidata/Resources.h"

namespace velmora {

namespace {

// Skips an empty text, so a result with one side filled writes to one stream, and hands back the
// exit code for the caller to return directly.
int Printed(const CommandOutput& output, CommandPlatform& platform) {
    if (!output.out.empty()) platform.Print(output.out);
    if (!output.err.empty()) platform.PrintError(output.err);
    return output.exitCode;
}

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
        // Exit code 0 reports a finished change, so the command waits here until the wallpaper has
        // really been set.
        platform.FinishChanges();
        return 0;
    }
    case ControlVerb::Status:
        // Built from what is stored, where a running instance reports its live state. The verb
        // therefore succeeds without one.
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
    case ControlVerb::AddFolder:
    case ControlVerb::AddDarkFolder:
    case ControlVerb::RemoveFolder:
    case ControlVerb::Folders: {
        Services& services = platform.LocalServices(console);
        // Null when the services offer no folder access or no paths; that is reported like a bad
        // folder, with exit code 2.
        const std::unique_ptr<FolderLibrary> library = StoredFolders(services);
        if (!library) {
            platform.PrintError("velmora: folders cannot be read on this system\n");
            return kBadFolderExitCode;
        }
        if (request.verb == ControlVerb::Folders) {
            // The listing takes its counts from the library's indexes, so they are brought up to
            // date first. A running instance lists its folders without this step.
            library->RefreshNow();
            platform.Print(FoldersListing(*library));
            return 0;
        }
        const bool adding = request.verb != ControlVerb::RemoveFolder;
        const CommandOutput output =
            adding ? AddFolderTo(*library, request.word, services, request.verb == ControlVerb::AddDarkFolder)
                   : RemoveFolderFrom(*library, request.word);
        // A refresh follows an add that succeeded, since there is a folder to read in; a refusal
        // or a removal brings no new pictures.
        if (output.exitCode == 0 && adding) library->RefreshNow();
        return Printed(output, platform);
    }
    case ControlVerb::LockScreen:
        if (const std::optional<LockScreenMode> mode = ParseLockScreenMode(request.word)) {
            Services& services = platform.LocalServices(console);
            SaveLockScreenMode(services, *mode);
            // Going back needs no running velmora; the next change shows `same`.
            LockScreenSettingChanged(std::nullopt, services);
        }
        return 0;
    case ControlVerb::Previous: {
        Services& services = platform.LocalServices(console);
        if (!PreviousOnce(services)) {
            platform.PrintError("velmora: there is no earlier picture to go back to\n");
            return 1;
        }
        platform.FinishChanges();
        return 0;
    }
    case ControlVerb::Favourite:
    case ControlVerb::Ban:
    case ControlVerb::Unban: {
        Services& services = platform.LocalServices(console);
        // Unban names its picture by the path in the request, while the other two take no argument
        // and work from the services alone.
        const SourceCommandResult result = request.verb == ControlVerb::Favourite ? FavouriteHere(services)
                                           : request.verb == ControlVerb::Ban
                                               ? BanHere(services)
                                               : UnbanHere(services, request.word);
        if (!result.done) {
            // A failed unban exits with 2, like a bad folder, because the path given was at fault;
            // a failed favourite or ban exits with 1. RunControlCommand keeps the same split for a
            // running instance's answer.
            platform.PrintError(result.text);
            return request.verb == ControlVerb::Unban ? kBadFolderExitCode : 1;
        }
        platform.Print(result.text);
        platform.FinishChanges();
        return 0;
    }
    case ControlVerb::Pause:
    case ControlVerb::Resume:
        // Stored for the next start, as a running velmora stores it: a
        // stored pause can be lifted without starting velmora.
        SavePaused(platform.LocalServices(console), request.verb == ControlVerb::Pause);
        return 0;
    // These three act on a live process and have nothing stored to change, so they have no local
    // form.
    case ControlVerb::ComeForward:
    case ControlVerb::Show:
    case ControlVerb::Quit:
        platform.PrintError("velmora is not running\n");
        return 1;
    }
    // Every verb returns inside the switch; this is left for a value outside the enumeration.
    return 1;
}

// Takes its own copy of the request, because the path in it is rewritten before the request is
// sent or carried out here. The running instance may have a different current folder and would
// resolve a relative path differently.
int RunControlCommand(ControlRequest request, CommandPlatform& platform) {
    // A folder is named against this process's current folder, and one
    // that cannot be added is refused before anything is asked.
    if (VerbCarriesPath(request.verb)) request.word = NormalFolderPath(request.word);
    if (request.verb == ControlVerb::AddFolder || request.verb == ControlVerb::AddDarkFolder ||
        request.verb == ControlVerb::RemoveFolder) {
        ConsoleMessages console([&platform](const std::string& line) { platform.PrintError(line); });
        Services& services = platform.LocalServices(console);
        // An addition is judged by the folder itself, a removal by the stored folder list. An
        // unban also carries a path but is not checked at this point; whoever carries it out
        // decides.
        const std::optional<CommandOutput> refusal = request.verb != ControlVerb::RemoveFolder
                                                         ? RefuseFolderToAdd(request.word, services)
                                                         : RefuseFolderToRemove(request.word, services);
        if (refusal) return Printed(*refusal, platform);
    }
    if (platform.InstanceRuns()) {
        if (const std::optional<std::string> reply = platform.Ask(request, kAnswerTimeoutMs)) {
            // A command the running velmora could not carry out says why
            // in a line of its own.
            if (request.verb != ControlVerb::Status && reply->starts_with("velmora: ")) {
                platform.PrintError(*reply);
                return request.verb == ControlVerb::Unban ? kBadFolderExitCode : 1;
            }
            platform.Print(*reply);
            // The acknowledgement says that the request was taken, not that the process is gone.
            // Waiting up to kQuitTimeoutMs lets a following command rely on the instance having
            // ended.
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
    // Reached when no instance ran, and also when one ended without answering.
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
    // A normal start is not handled here; it falls out of the switch and is reported like a wrong
    // command line, with exit code 2.
    case CommandAction::Run:
        break;
    }
    platform.PrintError("velmora: nothing to do on the command line\n");
    return kUsageExitCode;
}

} // namespace velmora

/*
 * Turns argument lists into a ParsedCommandLine and holds the usage, help and version texts. Two
 * option tables drive one shared loop, Parse, which accepts at most one table option with its
 * value and answers a mistake with action Usage and a message. For velmora, --dark is first taken
 * out of the arguments, since it modifies another option, and is folded back into the verb
 * afterwards. Paths are passed on as text without a look at the disk. The usage and help texts are
 * written by hand, so a change to a table has to be repeated there.
 */
#include "control/CommandLine.h"

#include "layout/DisplayLayout.h"
#include "rotation/LockScreenPicture.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace velmora {

namespace {

struct OptionSpec {
    std::string_view name;
    CommandAction action;
    ControlVerb verb; // for CommandAction::Control
};

// --dark has no row, because ParseVelmoraArguments removes it before Parse sees the list. The help
// and version rows carry Status only to fill the field: a row's verb is read only when its action
// is Control.
constexpr std::array<OptionSpec, 18> kVelmoraOptions{{
    {"--next", CommandAction::Control, ControlVerb::Next},
    {"--pause", CommandAction::Control, ControlVerb::Pause},
    {"--resume", CommandAction::Control, ControlVerb::Resume},
    {"--show", CommandAction::Control, ControlVerb::Show},
    {"--quit", CommandAction::Control, ControlVerb::Quit},
    {"--status", CommandAction::Control, ControlVerb::Status},
    {"--placement", CommandAction::Control, ControlVerb::Placement},
    {"--monitors", CommandAction::Control, ControlVerb::Monitors},
    {"--add-folder", CommandAction::Control, ControlVerb::AddFolder},
    {"--remove-folder", CommandAction::Control, ControlVerb::RemoveFolder},
    {"--folders", CommandAction::Control, ControlVerb::Folders},
    {"--lockscreen", CommandAction::Control, ControlVerb::LockScreen},
    {"--previous", CommandAction::Control, ControlVerb::Previous},
    {"--favourite", CommandAction::Control, ControlVerb::Favourite},
    {"--ban", CommandAction::Control, ControlVerb::Ban},
    {"--unban", CommandAction::Control, ControlVerb::Unban},
    {"--help", CommandAction::Help, ControlVerb::Status},
    {"--version", CommandAction::Version, ControlVerb::Status},
}};

constexpr std::array<OptionSpec, 2> kSetupOptions{{
    {"--help", CommandAction::Help, ControlVerb::Status},
    {"--version", CommandAction::Version, ControlVerb::Status},
}};

// Options of the toolkit that a desktop session may hand to a GUI program
// (a session manager restarts it with -session), each followed by a value.
constexpr std::array<std::string_view, 7> kToolkitOptionsWithValue{
    "-display", "-session", "-platform", "-style", "-stylesheet", "-name", "-qwindowtitle",
};

// Starts from a fresh result, so a verb or word already gathered does not travel along with the
// error.
ParsedCommandLine Wrong(std::string error) { return {CommandAction::Usage, {}, std::move(error)}; }

// Why `word` is not a value of `verb`; nullopt when it is one.
std::optional<std::string> WrongWord(ControlVerb verb, const std::string& word) {
    // The modes named in each message are written out by hand and must match what the parse
    // functions accept.
    if (verb == ControlVerb::Placement) {
        if (ParsePlacement(word)) return std::nullopt;
        return "unknown placement '" + word + "' (desktop, centre, tile, stretch, fit, fill or blur)";
    }
    if (verb == ControlVerb::LockScreen) {
        if (ParseLockScreenMode(word)) return std::nullopt;
        return "unknown lock screen mode '" + word + "' (same or off)";
    }
    // Every verb other than the two above is judged as a monitors mode, so a new verb that carries
    // a word needs its own branch before this one.
    if (ParseMonitorMode(word)) return std::nullopt;
    return "unknown monitors mode '" + word + "' (same, each or span)";
}

// N lets tables of different length share this loop. Each turn handles one argument and, where
// that takes a value, moves i past the value too, so it is not read as an option.
template <std::size_t N>
ParsedCommandLine Parse(const std::vector<std::string>& arguments, const std::array<OptionSpec, N>& options) {
    ParsedCommandLine result;
    bool toolkitOptions = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only an exact match counts: --placement=fill finds no row and ends as an unknown option,
        // because the value has to be the next argument.
        const auto known = std::find_if(options.begin(), options.end(),
                                        [&](const OptionSpec& option) { return option.name == argument; });
        if (known != options.end()) {
            // Run doubles as the mark for "no option yet", so a second option is refused even when
            // it repeats the first, as in --next --next.
            if (result.action != CommandAction::Run) return Wrong("only one option at a time");
            result.action = known->action;
            if (known->action != CommandAction::Control) continue;
            result.request.verb = known->verb;
            if (VerbCarriesPath(known->verb)) {
                // The bounds test comes first, so the next argument is read only if there is one.
                // A path may not be empty but is otherwise taken as it is: --add-folder --help
                // makes --help the folder.
                if (i + 1 == arguments.size() || arguments[i + 1].empty())
                    return Wrong("option '" + argument + "' needs a " +
                                 (known->verb == ControlVerb::Unban ? "picture" : "folder"));
                result.request.word = arguments[++i];
                continue;
            }
            if (!VerbCarriesWord(known->verb)) continue;
            if (i + 1 == arguments.size()) return Wrong("option '" + argument + "' needs a value");
            result.request.word = arguments[++i];
            if (const std::optional<std::string> why = WrongWord(known->verb, result.request.word))
                return Wrong(*why);
            continue;
        }
        if (std::find(kToolkitOptionsWithValue.begin(), kToolkitOptionsWithValue.end(), argument) !=
            kToolkitOptionsWithValue.end()) {
            if (i + 1 == arguments.size()) return Wrong("option '" + argument + "' needs a value");
            // The value belongs to the toolkit and is skipped unread, so -session --quit still
            // counts as a normal start.
            ++i;
            toolkitOptions = true;
            continue;
        }
        return Wrong((argument.starts_with('-') ? "unknown option '" : "unexpected argument '") + argument +
                     "'");
    }
    // Tested after the loop because the clashing option may stand on either side: -style x --help
    // and --help -style x are both refused.
    if (toolkitOptions && result.action != CommandAction::Run)
        return Wrong("toolkit options go only with a normal start");
    return result;
}

} // namespace

// Works in two passes: the first copies everything but the --dark mark into rest, the second lets
// Parse judge rest on its own. For --add-folder Night --dark, rest is --add-folder Night, Parse
// answers AddFolder with the word Night, and the verb then becomes AddDarkFolder.
ParsedCommandLine ParseVelmoraArguments(const std::vector<std::string>& arguments) {
    // --dark marks the folder of --add-folder, before or after it.
    std::vector<std::string> rest;
    bool dark = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--dark") {
            dark = true;
            continue;
        }
        rest.push_back(argument);
        // The value of an option is taken as it is, even "--dark".
        const auto known = std::find_if(kVelmoraOptions.begin(), kVelmoraOptions.end(),
                                        [&](const OptionSpec& option) { return option.name == argument; });
        // Has to agree with Parse on which options take a value, or a folder named --dark would be
        // mistaken for the mark. With --add-folder --dark the folder is --dark and the flag stays
        // false.
        const bool takesValue = known != kVelmoraOptions.end() && known->action == CommandAction::Control &&
                                (VerbCarriesPath(known->verb) || VerbCarriesWord(known->verb));
        // With the value missing only the option is copied, and Parse then reports it.
        if (takesValue && i + 1 < arguments.size()) rest.push_back(arguments[++i]);
    }
    ParsedCommandLine parsed = Parse(rest, kVelmoraOptions);
    // An error from Parse goes first: --dark --bogus complains about --bogus, not about --dark.
    if (!dark || parsed.action == CommandAction::Usage) return parsed;
    // A lone --dark is refused here too, since Parse returns Run for the empty rest.
    if (parsed.action != CommandAction::Control || parsed.request.verb != ControlVerb::AddFolder)
        return Wrong("option '--dark' goes only with --add-folder");
    // No table row yields this verb; the folder stays in request.word.
    parsed.request.verb = ControlVerb::AddDarkFolder;
    return parsed;
}

ParsedCommandLine ParseSetupArguments(const std::vector<std::string>& arguments) {
    // The velmora options are unknown to this table, so --next is refused here; toolkit options
    // are still skipped.
    return Parse(arguments, kSetupOptions);
}

std::string VelmoraUsageLine() {
    return "Usage: velmora [--next | --pause | --resume | --show | --quit | --status | --placement MODE"
           " | --monitors MODE | --lockscreen MODE | --add-folder DIR [--dark] | --remove-folder DIR"
           " | --folders"
           " | --previous | --favourite | --ban | --unban PATH | --help | --version]";
}

// The layout matters to TextForMessageBox, which expects two blanks and a dash before an option,
// two blanks or a line break after its name, and at least three blanks before a continued
// description. That way "  --next     change to" becomes "--next: change to"; with a single blank
// after the name, the whole line would count as the name.
std::string VelmoraHelpText() {
    return VelmoraUsageLine() +
           "\n"
           "Changes the desktop wallpaper to the pictures of its image list, every few minutes,\n"
           "once a day or at each start, and lives in the tray. Without an option it starts\n"
           "(or brings a running velmora's window forward when it is shown).\n"
           "\n"
           "  --next     change to the next picture now, as a timed change does\n"
           "  --pause    pause timed changes (kept over a restart)\n"
           "  --resume   resume timed changes\n"
           "  --show     show the running velmora's window\n"
           "  --quit     end the running velmora, without asking\n"
           "  --status   print the list file, its entries, the current picture, the mode,\n"
           "             whether changes are paused, when the next one is due, the\n"
           "             placement, the monitors mode, the system's look (light or dark)\n"
           "             and each monitor velmora sees\n"
           "  --placement MODE\n"
           "             how a picture meets each monitor: desktop (the desktop's own\n"
           "             mode), centre, tile, stretch, fit, fill or blur (fitted, the\n"
           "             bars filled with the picture blurred and dimmed)\n"
           "  --monitors MODE\n"
           "             which picture each monitor shows: same, each (a picture per\n"
           "             monitor) or span (one picture across all of them)\n"
           "  --lockscreen MODE\n"
           "             same (the lock screen shows the first monitor's picture too, on\n"
           "             Plasma, GNOME, MATE and Windows 10 or later; Cinnamon's and Xfce's\n"
           "             lock screens show the desktop's own picture anyway) or off (the\n"
           "             default: the lock screen is left alone, and what it showed is put back)\n"
           "  --add-folder DIR\n"
           "             take the pictures of DIR and every folder below it into the\n"
           "             rotation, after the image list's entries\n"
           "  --add-folder DIR --dark\n"
           "             the same, for the system's dark look: while the look is dark the\n"
           "             pictures come from the dark folders only, while it is light from\n"
           "             the list and the other folders. A folder on the list already\n"
           "             gets the mark with --dark and loses it without\n"
           "  --remove-folder DIR\n"
           "             take DIR out of the rotation again\n"
           "  --folders  print each folder: its number of pictures, a tab, the folder, and\n"
           "             for a dark folder a tab and \"dark\"\n"
           "  --previous  show the pictures shown before, up to 100 changes back;\n"
           "             --next then walks forward again\n"
           "  --favourite  copy each picture shown into \"Velmora Favourites\" in your\n"
           "             Pictures folder\n"
           "  --ban      never show the picture on the first monitor again, and change now\n"
           "  --unban PATH\n"
           "             let a banned picture be shown again\n"
           "  --help     print this help\n"
           "  --version  print the version\n"
           "\n"
           "--placement, --monitors, --lockscreen, --pause, --resume, --add-folder and\n"
           "--remove-folder store their choice; a running velmora takes it at once. --next\n"
           "without a running velmora makes the change itself; --show and --quit need one\n"
           "running. Exit status: 0 done, 1 velmora not running or not answering, 2 wrong\n"
           "command line or a folder that does not exist or cannot be read.\n";
}

std::string SetupUsageLine() { return "Usage: velsetup [--uninstall [FOLDER] | --help | --version]"; }

std::string SetupHelpText() {
    return SetupUsageLine() +
           "\n"
           "Installs velmora: copies the program and its files from the folder velsetup runs\n"
           "from into a folder you choose, and offers to start it.\n"
           "\n"
           "  --uninstall [FOLDER]\n"
           "             remove velmora from FOLDER (without it, the folder velsetup runs\n"
           "             from): its files, its menu entry and its start-up link; it asks\n"
           "             first, and asks whether your settings and image list go too\n"
           "  --help     print this help\n"
           "  --version  print the version\n";
}

// VELMORA_VERSION must be a string literal, as it is joined to the blank at compile time. The
// space before the macro is needed, or its name would be read as a literal suffix.
std::string VersionText(const std::string& program) { return program + " " VELMORA_VERSION; }

} // namespace velmora

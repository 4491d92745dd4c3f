/*
 * Turns an argument list into one action or a usage error, and supplies the usage, help and
 * version texts. Each public parser hands its own option table to the shared Parse, which walks
 * the arguments once from left to right and stops at the first mistake. A mistake is returned
 * inside the result and nothing is printed here. No state outlives a call.
 */
#include "frontend/qt-common/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

namespace velmora {

namespace {

// Options match whole and case-sensitively, so an abbreviation such as "--ver" is refused. The
// usage and help texts below are written by hand and do not follow this table.
constexpr std::array<std::pair<std::string_view, CommandAction>, 8> kVelmoraOptions{{
    {"--next", CommandAction::Next},
    {"--pause", CommandAction::Pause},
    {"--resume", CommandAction::Resume},
    {"--show", CommandAction::Show},
    {"--quit", CommandAction::Quit},
    {"--status", CommandAction::Status},
    {"--help", CommandAction::Help},
    {"--version", CommandAction::Version},
}};

// A word found only in the other table, such as "--next", ends here as "unknown option '--next'".
constexpr std::array<std::pair<std::string_view, CommandAction>, 2> kSetupOptions{{
    {"--help", CommandAction::Help},
    {"--version", CommandAction::Version},
}};

// Options of the toolkit that a desktop session may hand to a GUI program
// (a session manager restarts it with -session), each followed by a value.
constexpr std::array<std::string_view, 7> kToolkitOptionsWithValue{
    "-display", "-session", "-platform", "-style", "-stylesheet", "-name", "-qwindowtitle",
};

ParsedCommandLine Wrong(std::string error) { return {CommandAction::Usage, std::move(error)}; }

template <std::size_t N>
ParsedCommandLine Parse(const std::vector<std::string>& arguments,
                        const std::array<std::pair<std::string_view, CommandAction>, N>& options) {
    // Run stands for "no option seen yet" in the checks below, so they depend on a fresh result
    // starting with that action.
    ParsedCommandLine result;
    bool toolkitOptions = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto known = std::find_if(options.begin(), options.end(),
                                        [&](const auto& option) { return option.first == argument; });
        if (known != options.end()) {
            // Repeating the same option is refused too: the second "--next" finds the action
            // already set.
            if (result.action != CommandAction::Run) return Wrong("only one option at a time");
            result.action = known->second;
            continue;
        }
        if (std::find(kToolkitOptionsWithValue.begin(), kToolkitOptionsWithValue.end(), argument) !=
            kToolkitOptionsWithValue.end()) {
            // With "-style" as the last argument there is no value to skip, so the walk ends with
            // an error.
            if (i + 1 == arguments.size()) return Wrong("option '" + argument + "' needs a value");
            // The value is stepped over unread: in "-style --next" the second word counts as the
            // style, and the action stays Run.
            ++i;
            toolkitOptions = true;
            continue;
        }
        // "-x" gives "unknown option '-x'", while "x" or an empty argument is an "unexpected
        // argument".
        return Wrong((argument.starts_with('-') ? "unknown option '" : "unexpected argument '") + argument +
                     "'");
    }
    // Tested after the loop so that order does not matter: "--next -style x" and "-style x --next"
    // are both refused.
    if (toolkitOptions && result.action != CommandAction::Run)
        return Wrong("toolkit options go only with a normal start");
    return result;
}

} // namespace

ParsedCommandLine ParseVelmoraArguments(const std::vector<std::string>& arguments) {
    return Parse(arguments, kVelmoraOptions);
}

ParsedCommandLine ParseSetupArguments(const std::vector<std::string>& arguments) {
    return Parse(arguments, kSetupOptions);
}

std::string VelmoraUsageLine() {
    return "Usage: velmora [--next | --pause | --resume | --show | --quit | --status | --help | --version]";
}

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
           "             whether changes are paused and when the next one is due\n"
           "  --help     print this help\n"
           "  --version  print the version\n"
           "\n"
           "--next without a running velmora makes the change itself; the other commands need\n"
           "one running. Exit status: 0 done, 1 velmora not running or not answering, 2 wrong\n"
           "command line.\n";
}

std::string SetupUsageLine() { return "Usage: velsetup [--help | --version]"; }

std::string SetupHelpText() {
    return SetupUsageLine() +
           "\n"
           "Installs velmora: copies the program and its files from the folder velsetup runs\n"
           "from into a folder you choose, and offers to start it.\n"
           "\n"
           "  --help     print this help\n"
           "  --version  print the version\n";
}

// The blank and VELMORA_VERSION are joined as adjacent literals, so the macro must expand to a
// string literal.
std::string VersionText(const std::string& program) { return program + " " VELMORA_VERSION; }

} // namespace velmora

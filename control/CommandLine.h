// The command lines of velmora and velsetup, read before any window or
// toolkit exists, so that a control command, --help or a wrong option never
// needs a display.
#pragma once

#include "control/ControlProtocol.h"

#include <string>
#include <vector>

namespace velmora {

enum class CommandAction {
    Run,     // no option: start the program
    Control, // velmora --next, --status, --placement MODE, ...: `request`
    Help,    // --help
    Version, // --version
    Usage,   // a wrong command line: print `error` and the usage line, exit 2
};

struct ParsedCommandLine {
    CommandAction action = CommandAction::Run;
    // What the command asks, for CommandAction::Control.
    ControlRequest request;
    // What was wrong, for CommandAction::Usage.
    std::string error;
};

// The arguments after the program name. At most one option; --placement
// and --monitors take a known word as their value. The desktop's own
// toolkit options (-display NAME, -session ID, ...) pass through when the
// program starts normally.
ParsedCommandLine ParseVelmoraArguments(const std::vector<std::string>& arguments);
// velsetup knows only --help and --version.
ParsedCommandLine ParseSetupArguments(const std::vector<std::string>& arguments);

std::string VelmoraUsageLine();
std::string VelmoraHelpText();
std::string SetupUsageLine();
std::string SetupHelpText();
// "<program> <version>".
std::string VersionText(const std::string& program);

// The exit code of a wrong command line.
inline constexpr int kUsageExitCode = 2;

} // namespace velmora

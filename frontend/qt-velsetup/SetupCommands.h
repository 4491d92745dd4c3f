// velsetup's command line before the installer's window: --help, --version,
// a wrong option, and --uninstall [FOLDER].
#pragma once

#include <optional>

namespace velmora {

// Runs what the command line asks when it is not the installer's window;
// the exit code, or nullopt when the window is to run.
std::optional<int> RunSetupCommand(int argc, char** argv);

} // namespace velmora

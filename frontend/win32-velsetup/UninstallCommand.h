// `velsetup.exe /uninstall [FOLDER]`, the command of the uninstall entry.
#pragma once

#include "platform/win32/Win32Dialogs.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// Runs the uninstall command when `arguments` (after the program's name)
// are one; its exit code, or nullopt for any other command line.
//
// A running program file cannot be deleted on Windows, and the uninstaller
// is itself one of the installed files. So when it runs from the folder it
// is to remove, it copies itself to the user's temporary folder, starts that
// copy with the folder named, and ends; the copy does the work and deletes
// velsetup.exe once this process has let go of it. The copy in the temporary
// folder is marked for deletion at the next restart where Windows allows it.
std::optional<int> RunUninstallCommand(const std::vector<std::string>& arguments,
                                       win32::Win32MessageBoxes& messages);

} // namespace velmora

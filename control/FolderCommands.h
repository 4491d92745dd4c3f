// What --add-folder, --remove-folder and --folders do, the same for a
// running velmora (on its folders) and for the command line alone (on the
// stored folder list).
#pragma once

#include "common/Services.h"
#include "sources/FolderLibrary.h"

#include <memory>
#include <optional>
#include <string>

namespace velmora {

struct CommandOutput {
    int exitCode = 0;
    std::string out; // standard output
    std::string err; // standard error
};

// The exit code of a folder that does not exist or cannot be read.
inline constexpr int kBadFolderExitCode = 2;

// The library of the stored folders, for a process that is not the
// running velmora; null when `services` reads no folders.
std::unique_ptr<FolderLibrary> StoredFolders(Services& services);

// Why `folder` cannot be added (it does not exist, is no folder, cannot be
// read): the refusal, so that nothing is asked of a running velmora;
// nullopt when it may be.
std::optional<CommandOutput> RefuseFolderToAdd(const std::string& folder, Services& services);
// Why `folder` cannot be removed: it is not on the stored folder list
// (which a running velmora keeps up to date); nullopt when it can.
std::optional<CommandOutput> RefuseFolderToRemove(const std::string& folder, Services& services);
// Adds `folder`, marked for the dark look when `dark` is set; a folder on
// the list gets the mark as asked.
CommandOutput AddFolderTo(FolderLibrary& library, const std::string& folder, Services& services,
                          bool dark = false);
CommandOutput RemoveFolderFrom(FolderLibrary& library, const std::string& folder);
// One line per folder: its picture count, a tab, the folder, and for a
// folder marked dark a tab and "dark".
std::string FoldersListing(const FolderLibrary& library);

} // namespace velmora

// velsetup's uninstall command: asks, removes the installed files, the menu
// entry, velmora's start-up link and the uninstall entry, and with the
// user's consent the settings and the image list; then says what it removed.
#pragma once

#include "common/Services.h"
#include "setup/SetupRegistry.h"
#include "setup/SetupView.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// `velsetup /uninstall [FOLDER]` (`--uninstall` too, in any case): the
// folder to remove, empty for the one velsetup runs from. nullopt for any
// other command line.
std::optional<std::string> ParseUninstallArguments(const std::vector<std::string>& arguments);

struct UninstallPlaces {
    // The installation's folder, without a closing separator.
    std::string installDir;
    // The menu entry the installation made; empty: none.
    std::string menuEntry;
    // velmora's start-up link, removed when it is there.
    std::string startupLink;
    // The user's own files (the image list, the folder list), removed only
    // when the user asks.
    std::vector<std::string> userFiles;
};

class Uninstaller {
public:
    // `registry` may be null where the system keeps no uninstall entry;
    // `sleeper` paces the retries while the program that started this one
    // still holds the installed velsetup.
    Uninstaller(Services& services, Sleeper& sleeper, SetupRegistry* registry, UninstallPlaces places);

    // The whole command; the exit code: 0 when everything was removed, 1
    // when the user declined, nothing was installed there or something
    // could not be removed.
    int Run();

private:
    void RemoveInstalledFiles();
    void RemoveUserData();
    void Remove(const std::string& path, bool retry = false);
    void Note(bool removed, const std::string& what);
    std::string Report(bool userDataRemoved) const;

    Services& services_;
    Sleeper& sleeper_;
    SetupRegistry* registry_;
    UninstallPlaces places_;
    std::vector<std::string> removed_;
    std::vector<std::string> notRemoved_;
};

} // namespace velmora

// What an installation records with the system besides its files: the
// entry by which the user finds and removes the program (on Windows the
// user's key under ...\CurrentVersion\Uninstall), and velmora's settings,
// which the uninstaller removes when asked.
#pragma once

#include <string>

namespace velmora {

struct UninstallEntry {
    std::string displayName;
    std::string displayVersion;
    std::string publisher;
    std::string installLocation;
    std::string displayIcon;
    // The command that removes the installation.
    std::string uninstallString;

    bool operator==(const UninstallEntry&) const = default;
};

class SetupRegistry {
public:
    virtual ~SetupRegistry() = default;
    // Writes (or replaces) the uninstall entry.
    virtual bool Register(const UninstallEntry& entry) = 0;
    // Deletes the uninstall entry; an entry that is not there counts as
    // deleted.
    virtual bool Unregister() = 0;
    // Deletes velmora's settings; settings that are not there count as
    // deleted.
    virtual bool RemoveSettings() = 0;
};

// The entry of an installation in `installDir` (without a closing
// separator): the product's name, version and publisher, the program as
// its icon, and the installed velsetup with the uninstall option, quoted.
UninstallEntry UninstallEntryFor(const std::string& installDir);

} // namespace velmora

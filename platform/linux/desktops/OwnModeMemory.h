// The desktop's own values (its picture mode, its background colour) as they
// were before we first changed them, kept in the settings store beside the
// program's other settings, so that the return to the desktop's own
// placement puts them back, in this run or a later one.
#pragma once

#include "common/Platform.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::linux_desktop {

using OwnValues = std::vector<std::pair<std::string, std::string>>; // name, value

class OwnModeMemory {
public:
    // The values of `desktop` (a name of its own: "gnome", "xfce"...) in
    // `store`; without a store nothing is remembered.
    OwnModeMemory(SettingsStore* store, std::string desktop);

    // Stores what `read` gives, unless values are remembered already (they
    // are the desktop's own only before our first change). False, with
    // nothing stored, when `read` gives nullopt (the desktop did not answer).
    bool RememberOnce(const std::function<std::optional<OwnValues>()>& read);

    // The remembered values; nullopt when none are.
    std::optional<OwnValues> Remembered();

    // Drops the remembered values, once they are back.
    void Forget();

private:
    std::string Key(const std::string& name) const;

    SettingsStore* store_;
    std::string desktop_;
};

} // namespace velmora::linux_desktop

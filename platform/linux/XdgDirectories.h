// The per-user base directories of the XDG Base Directory convention.
#pragma once

#include <string>

namespace velmora::linux_desktop {

// $HOME, or the user database's home directory when HOME is unset or empty.
std::string HomeDirectory();

// $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config.
std::string ConfigHome();

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
std::string DataHome();

} // namespace velmora::linux_desktop

// Where velmora keeps its files for the current user on Linux.
#pragma once

#include "common/Platform.h"

namespace velmora::linux_desktop {

class XdgSystemPaths final : public SystemPaths {
public:
    // $XDG_DATA_HOME/velmora (default ~/.local/share/velmora), created when
    // missing (a failure to create it is left for the list file's own open
    // to report).
    std::string ListDirectory() override;
    // ~/Velmora/Velmora.LST.
    std::string OldListPath() override;
    // The running program, from /proc/self/exe; empty when unreadable.
    std::string ProgramFile() override;
    // $XDG_CONFIG_HOME/autostart/velmora.desktop.
    std::string StartupLinkPath() override;
    // share/velmora/ beside the program's folder (/usr/share/velmora/ for
    // /usr/bin/velmora); empty when the program file is unknown.
    std::string SharedDataDirectory() override;
    // $XDG_CACHE_HOME/velmora (default ~/.cache/velmora).
    std::string CacheDirectory() override;
    // XDG_PICTURES_DIR of user-dirs.dirs, else ~/Pictures.
    std::string PicturesDirectory() override;
};

} // namespace velmora::linux_desktop

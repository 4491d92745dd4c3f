// The product's file set that the installer copies, and the table of
// shortcuts it makes afterwards.
#pragma once

#include <array>
#include <string_view>

namespace velmora {

// One file of the product: a bare file name inside the installer's own
// directory (and the target directory), and the text shown on the status
// line while it is copied.
struct SetupFileEntry {
    std::string_view fileName;
    std::string_view description;
};

// The program file of this platform: row 1 of the file table, the program
// that the end of setup offers to start.
#ifdef _WIN32
inline constexpr std::string_view kProgramFileName = "velmora.exe";
#else
inline constexpr std::string_view kProgramFileName = "velmora";
#endif

// The installer itself, which the installation puts beside the product as
// its uninstaller, and the option that starts it as one.
#ifdef _WIN32
inline constexpr std::string_view kSetupProgramFileName = "velsetup.exe";
inline constexpr std::string_view kUninstallOption = "/uninstall";
#else
inline constexpr std::string_view kSetupProgramFileName = "velsetup";
inline constexpr std::string_view kUninstallOption = "--uninstall";
#endif

// The files in copy order.
inline constexpr std::array<SetupFileEntry, 13> kSetupFiles{{
    {kProgramFileName, "Velmora 3.0 executable"},
    {"readme.txt", "Readme file"},
    {"vmindex.htm", "Velmora Help file 1"},
    {"options.htm", "Velmora Help file 3"},
    {"vmfaq.htm", "Velmora Help file 4"},
    {"vmintro.htm", "Velmora Help file 5"},
    {"vmsysreq.htm", "Velmora Help file 6"},
    {"vmtoc.htm", "Velmora Help file 7"},
    {"vmwhatis.htm", "Velmora Help file 8"},
    {"hottips.htm", "Velmora Help file 9"},
    {"vmrnotes.htm", "Release notes"},
    {"vmintro.txt", "Intro text file"},
    {"vazorez.gif", "Help support image file"},
}};

// One shortcut to make after the copy: the bare name of an installed file,
// the link's file name inside its folder, and where it goes (nonzero: the
// folder of programs started with the desktop session; zero: the program
// group). A record with an empty file name makes nothing.
struct SetupShortcutEntry {
    std::string_view fileName;
    std::string_view linkName;
    int startWithSession;
};

// An installation makes no shortcut: the table's only record is empty.
inline constexpr std::array<SetupShortcutEntry, 1> kSetupShortcuts{{
    {"", "", 0},
}};

} // namespace velmora

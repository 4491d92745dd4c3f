// `cmake --install` and the Debian package put every file where a Linux
// desktop looks for it, and the packaged programs run.
#include "platform/linux/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Both tests run CMake on this build tree, so it has to be configured before they start. The
// package test also deletes and rebuilds the .deb inside it.
const std::string kBuild = VELMORA_BUILD_DIR;

// Every file an installation holds, relative to its prefix.
std::vector<std::string> InstalledFiles() {
    // The paths stay relative so that one list serves both tests: under a temporary prefix here,
    // under ./usr/ in the package.
    std::vector<std::string> files = {
        "bin/velmora",
        "bin/velsetup",
        "bin/velmora-convert",
        "share/applications/velmora.desktop",
        "share/metainfo/com.zavorovaz.Velmora.metainfo.xml",
        "share/man/man1/velmora.1.gz",
        "share/man/man1/velsetup.1.gz",
        "share/man/man1/velmora-convert.1.gz",
    };
    for (const char* size : {"16", "22", "24", "32", "48", "64", "128", "256"}) {
        files.push_back(std::string("share/icons/hicolor/") + size + "x" + size + "/apps/velmora.png");
    }
    // The build passes the product files as one comma-separated string, so "a,b" would add
    // share/velmora/a and share/velmora/b.
    std::istringstream products(VELMORA_PRODUCT_FILES);
    int count = 0;
    for (std::string name; std::getline(products, name, ','); ++count)
        files.push_back("share/velmora/" + name);
    // A short or empty list would make the loops over these files check less and still pass. The
    // fixed count catches that and has to change along with the product files.
    EXPECT_EQ(count, 12) << "the read-me, the intro text, nine help pages and the help picture";
    return files;
}

// Ten minutes is the limit for the slowest caller, the one that builds the package. Callers that
// read the output pass true.
linux_desktop::RunResult RunTool(const linux_desktop::Argv& argv, bool captureOutput = false) {
    return linux_desktop::RunBounded(argv, 10min, captureOutput);
}

bool HaveTool(const char* tool) { return linux_desktop::FindProgram(tool).has_value(); }

TEST(InstallTest, PutsEveryFileInPlaceAndTheDesktopFilesValidate) {
    fakes::TempDir prefix;
    ASSERT_EQ(RunTool({VELMORA_CMAKE, "--install", kBuild, "--prefix", prefix.Path().string()}).exitStatus,
              0);
    for (const std::string& file : InstalledFiles()) EXPECT_TRUE(prefix.Exists(file)) << file;
    for (const char* program : {"bin/velmora", "bin/velsetup", "bin/velmora-convert"}) {
        // The bit for others is tested because a program only its owner can run would be useless
        // to the desktop's users.
        const auto permissions = fs::status(prefix.File(program)).permissions();
        EXPECT_NE(permissions & fs::perms::others_exec, fs::perms::none) << program;
    }

    // The skip leaves the test at this point, so it stands after the file and permission checks,
    // which need no extra tools.
    if (!HaveTool("desktop-file-validate") || !HaveTool("appstreamcli")) {
        GTEST_SKIP() << "desktop-file-validate or appstreamcli missing (bash scripts/install-deps.sh)";
    }
    const auto entry =
        RunTool({"desktop-file-validate", prefix.File("share/applications/velmora.desktop")}, true);
    EXPECT_EQ(entry.exitStatus, 0);
    // Hints can be printed with exit status 0, so silence is required as well.
    EXPECT_EQ(entry.output, "");
    const auto metainfo = RunTool({"appstreamcli", "validate", "--no-net", "--no-color",
                                   prefix.File("share/metainfo/com.zavorovaz.Velmora.metainfo.xml")},
                                  true);
    EXPECT_EQ(metainfo.exitStatus, 0) << metainfo.output;
}

TEST(DebianPackageTest, HoldsTheInstalledFilesItsDependenciesAndRunningPrograms) {
    if (!HaveTool("dpkg-deb") || !HaveTool("dpkg-shlibdeps")) {
        GTEST_SKIP() << "dpkg-dev missing (bash scripts/install-deps.sh)";
    }
    // The tool ends its answer with a newline, which is cut off below: "amd64\n" becomes "amd64"
    // in the file name.
    const auto arch = RunTool({"dpkg", "--print-architecture"}, true);
    ASSERT_EQ(arch.exitStatus, 0);
    const std::string deb =
        kBuild + "/velmora_" + VELMORA_VERSION + "_" + arch.output.substr(0, arch.output.find('\n')) + ".deb";
    // Without this, a package left by an earlier build would satisfy the exists check. Removing a
    // file that is not there is no error.
    fs::remove(deb);
    ASSERT_EQ(RunTool({VELMORA_CMAKE, "--build", kBuild, "--target", "package"}).exitStatus, 0);
    ASSERT_TRUE(fs::exists(deb)) << deb;

    const auto contents = RunTool({"dpkg-deb", "-c", deb}, true);
    ASSERT_EQ(contents.exitStatus, 0);
    for (const std::string& file : InstalledFiles()) {
        // The space before and the newline after pin the whole path; otherwise bin/velmora would
        // be found inside bin/velmora-convert.
        EXPECT_NE(contents.output.find(" ./usr/" + file + "\n"), std::string::npos) << file;
    }

    // The libraries the programs link, found by shlibdeps, and Qt's X11
    // platform plugin, which no program links.
    const auto depends = RunTool({"dpkg-deb", "-f", deb, "Depends"}, true);
    // Names are sought as substrings, so a package name with a suffix, such as libqt6widgets6t64,
    // passes too.
    for (const char* package :
         {"libqt6widgets6", "libjpeg62-turbo", "libx11-6", "libc6", "qt6-qpa-plugins"}) {
        EXPECT_NE(depends.output.find(package), std::string::npos) << package << " in " << depends.output;
    }

    fakes::TempDir unpacked;
    // Unpacking with -x installs nothing, so the test needs no root rights and leaves the system's
    // packages alone.
    ASSERT_EQ(RunTool({"dpkg-deb", "-x", deb, unpacked.Path().string()}).exitStatus, 0);
    // It runs from where the package puts it.
    const auto convert = RunTool({unpacked.File("usr/bin/velmora-convert"), "--version"});
    EXPECT_TRUE(convert.started);
    EXPECT_EQ(convert.exitStatus, 0);
}

} // namespace
} // namespace velmora

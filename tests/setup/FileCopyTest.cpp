/*
 * Checks on real files that a copy either replaces the target completely, with bytes and
 * permissions, or fails and leaves the old target as it was. Both tests also list the target
 * folder, so a leftover working file would be noticed.
 */
#include "setup/FileCopy.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using fakes::TempDir;

TEST(FileCopyTest, ReplacesAnEarlierCopyWithTheSourcesBytesAndPermissions) {
    TempDir dir;
    dir.Write("dist/velmora", "new program");
    dir.Write("target/velmora", "old program");
    // Set after writing, and different on each side: the read-only target must not block the
    // replacement, nor pass its own mode on to the new file.
    fs::permissions(dir.File("dist/velmora"), fs::perms::owner_all);
    fs::permissions(dir.File("target/velmora"), fs::perms::owner_read);

    ASSERT_TRUE(CopyFileReplacing(dir.File("dist/velmora"), dir.File("target/velmora")));
    EXPECT_EQ(dir.Read("target/velmora"), "new program");
    EXPECT_EQ(TempDir::NamesIn(dir.File("target")), std::vector<std::string>{"velmora"});
#ifndef _WIN32
    EXPECT_EQ(fs::status(dir.File("target/velmora")).permissions() & fs::perms::all, fs::perms::owner_all);
#endif
}

TEST(FileCopyTest, AFailedCopyLeavesTheEarlierFileAndNothingBesideIt) {
    struct Case {
        const char* what;
        const char* source;
        const char* target;
    };
    const Case cases[] = {
        {"missing source", "dist/gone", "target/velmora"},
        {"source is a folder", "dist", "target/velmora"},
        {"target folder is missing", "dist/velmora", "nowhere/velmora"},
        {"target is a folder", "dist/velmora", "target"},
    };
    for (const Case& c : cases) {
        // A fresh folder for each case, so one failure cannot affect the next.
        TempDir dir;
        dir.Write("dist/velmora", "new program");
        dir.Write("target/velmora", "old program");
        EXPECT_FALSE(CopyFileReplacing(dir.File(c.source), dir.File(c.target))) << c.what;
        EXPECT_EQ(dir.Read("target/velmora"), "old program") << c.what;
        EXPECT_EQ(TempDir::NamesIn(dir.File("target")), std::vector<std::string>{"velmora"}) << c.what;
        // A missing target folder must not be created as a side effect.
        EXPECT_FALSE(dir.Exists("nowhere")) << c.what;
    }
}

} // namespace
} // namespace velmora

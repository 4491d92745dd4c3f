/*
 * Checks the Linux path lookup, the error texts and the local clock against the real process
 * environment. The fixture points HOME and the XDG variables into a temporary folder, so expected
 * paths can be spelled from dir and the folders that lookups create land there. The variables,
 * errno and the time zone are process-wide state, so a test sets them before the call it checks.
 */
#include "PlatformTestSupport.h"

#include "platform/linux/LocalClock.h"
#include "platform/linux/PosixErrors.h"
#include "platform/linux/RegistryFileStore.h"
#include "platform/linux/XdgSystemPaths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace velmora {
namespace {

using fakes::TempDir;
using test::ScopedEnv;

class XdgSystemPathsTest : public ::testing::Test {
protected:
    TempDir dir;
    // Members are built in this order: dir must exist before its paths go into the variables, and
    // paths comes last so that it is built with them already set.
    ScopedEnv home{"HOME", dir.File("home")};
    ScopedEnv config{"XDG_CONFIG_HOME", dir.File("config")};
    ScopedEnv data{"XDG_DATA_HOME", dir.File("data")};
    linux_desktop::XdgSystemPaths paths;
};

TEST_F(XdgSystemPathsTest, LocationsFollowTheXdgVariables) {
    EXPECT_EQ(paths.ListDirectory(), dir.File("data/velmora"));
    EXPECT_TRUE(test::IsDirectory(dir.File("data/velmora"))); // created when missing
    EXPECT_EQ(paths.OldListPath(), dir.File("home/Velmora/Velmora.LST"));
    EXPECT_EQ(paths.StartupLinkPath(), dir.File("config/autostart/velmora.desktop"));
    EXPECT_EQ(linux_desktop::RegistryFileStore::DefaultFilePath(), dir.File("config/velmora/registry.reg"));
    EXPECT_FALSE(test::PathExists(dir.File("config"))); // nothing else is created
}

TEST_F(XdgSystemPathsTest, UnsetOrRelativeVariablesFallBackToHome) {
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("relative/dir")}) {
        ScopedEnv noConfig("XDG_CONFIG_HOME", value);
        ScopedEnv noData("XDG_DATA_HOME", value);
        EXPECT_EQ(paths.ListDirectory(), dir.File("home/.local/share/velmora"));
        // The first pass creates this folder; the later passes find it already there.
        EXPECT_TRUE(test::IsDirectory(dir.File("home/.local/share/velmora")));
        EXPECT_EQ(paths.StartupLinkPath(), dir.File("home/.config/autostart/velmora.desktop"));
        EXPECT_EQ(linux_desktop::RegistryFileStore::DefaultFilePath(),
                  dir.File("home/.config/velmora/registry.reg"));
    }
}

TEST_F(XdgSystemPathsTest, ListDirectoryThatCannotBeCreatedLeavesErrnoAlone) {
    // A plain file where the data folder belongs makes creating velmora below it fail, yet the
    // path is still returned.
    TempDir::WriteBytes(dir.File("data"), "a file in the way");
    errno = 0;
    EXPECT_EQ(paths.ListDirectory(), dir.File("data/velmora"));
    EXPECT_EQ(errno, 0);
}

TEST_F(XdgSystemPathsTest, ProgramFileIsTheRunningExecutable) {
    const std::string program = paths.ProgramFile();
    ASSERT_FALSE(program.empty());
    EXPECT_EQ(program.front(), '/');
    EXPECT_EQ(program.substr(program.find_last_of('/') + 1), "platform_files_tests");
    EXPECT_EQ(::access(program.c_str(), X_OK), 0);
}

TEST(PosixErrorsTest, TextsComeFromTheSystem) {
    linux_desktop::PosixErrors errors;
    // Set directly before the read, because a library call in between could change errno.
    errno = EACCES;
    EXPECT_EQ(errors.LastErrorCode(), EACCES);
    EXPECT_EQ(errors.ErrorText(ENOENT), std::strerror(ENOENT));
    EXPECT_EQ(errors.ErrorText(EACCES), std::strerror(EACCES));
    EXPECT_EQ(errors.ErrorText(987654), "");
    EXPECT_EQ(errors.ErrorText(-3), "");
}

TEST(LocalClockTest, DateIsLocalMonthDayYear) {
    ScopedEnv zone("TZ", "UTC");
    ::tzset();
    EXPECT_EQ(linux_desktop::FormatDateText(0), "01/01/70");
    EXPECT_EQ(linux_desktop::FormatDateText(1765843199), "12/15/25"); // 23:59:59 UTC
    {
        // POSIX counts the offset as hours west of UTC, so UTC-1 is one hour ahead: 23:59:59 on
        // the 15th becomes 00:59:59 on the 16th.
        ScopedEnv east("TZ", "UTC-1");
        ::tzset();
        EXPECT_EQ(linux_desktop::FormatDateText(1765843199), "12/16/25"); // already the next day
    }
    ::tzset();
    linux_desktop::LocalClock clock;
    const std::time_t before = std::time(nullptr);
    const std::time_t now = clock.Now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, before + 2);
    EXPECT_EQ(clock.DateText().size(), 8u);
}

} // namespace
} // namespace velmora

// Start-up reading of the settings from a settings file that is not a
// REGEDIT4 file, or that holds values no dialog would have written: the core
// takes the defaults for what is missing, reads odd numbers as numbers, and
// the schedule starts with a usable timer period.
#include "platform/linux/RegistryFileStore.h"
#include "rotation/ImageList.h"
#include "rotation/Schedule.h"
#include "rotation/Settings.h"
#include "tests/robustness/RobustnessHelpers.h"
#include "tests/rotation/ToldNotices.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace velmora {
namespace {

using fakes::FakeServices;
using fakes::TempDir;
using linux_desktop::RegistryFileStore;
using robustness::Junk;

class HostileSettingsTest : public ::testing::Test {
protected:
    HostileSettingsTest() {
        // Set before anything uses the fakes, so that settings are read from and written to the
        // real store and its file.
        fake.services.store = &store;
        told(PrepareListFile(list, fake));
        TempDir::WriteBytes(list.listPath, "/pictures/a.bmp\r\n/pictures/b.bmp\r\n");
    }

    // ReadSettings and one schedule run, as at start-up, then one timed change.
    SettingsCopy StartUpAndChange() {
        // The schedule works on this copy of the settings, so the state to return is saved after
        // the start-up run and before the timed change can move the position.
        SettingsCopy copy;
        ReadSettings(copy, fake);
        Schedule schedule(copy, list, fake);
        told(schedule.RunSchedule());
        const SettingsCopy atStart = copy;
        // Forget what the start-up run applied, so that the count below covers the timed change
        // alone.
        fake.wallpaper.paths.clear();
        told(schedule.ChangeNow());
        // Whatever the stored position, the change applies an entry of the list.
        EXPECT_EQ(fake.wallpaper.paths.size(), 1u);
        // A loop instead of paths[0], so that an empty list fails the count above without reading
        // past its end.
        for (const std::string& path : fake.wallpaper.paths)
            EXPECT_TRUE(path == "/pictures/a.bmp" || path == "/pictures/b.bmp") << path;
        return atStart;
    }

    // The order of these members matters: file is built from fake.dir, and store from file.
    FakeServices fake;
    std::string file = fake.dir.File("config/registry.reg");
    RegistryFileStore store{file};
    ListState list;
    fakes::ToldNotices told;
};

TEST_F(HostileSettingsTest, AFileThatIsNotRegedit4GivesEveryDefault) {
    // The UTF-16 text passes its length, 22 bytes, because it contains zero bytes and would
    // otherwise end at the first one. It is a 2-byte mark followed by ten characters of two bytes
    // each.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"binary junk", Junk(5000, 1)},
        {"text", "pick=0\nfreq=2\nmins=5\n"},
        {"a later export format",
         "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Zavorovaz"
         "\\Velmora\\3.0\\freq]\r\n@=\"2\"\r\n"},
        {"UTF-16", std::string("\xFF\xFER\0E\0G\0E\0D\0I\0T\0"
                               "4\0\r\0\n\0",
                               22)},
        {"one line of two megabytes", std::string(2 << 20, 'R')},
        {"header without its line end, then junk", "REGEDIT4" + Junk(300, 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy put aside by the case before must go, or the last check could compare with the
        // wrong file.
        std::filesystem::remove(file + ".damaged");
        fake.dir.Write("config/registry.reg", c.text);
        fake.messages.shown.clear();
        // None of the texts may lend a value to the settings, not even those that spell out a freq
        // of 2: the checks below expect the same defaults for all of them.
        const SettingsCopy copy = StartUpAndChange();
        EXPECT_EQ(copy.freq, FREQ_MINUTES);
        EXPECT_EQ(copy.mins, 30.0f);
        EXPECT_EQ(copy.pick, PICK_IN_ORDER);
        EXPECT_EQ(copy.lastindex, 1);
        EXPECT_EQ(copy.day, "");
        EXPECT_TRUE(fake.messages.shown.empty());
        EXPECT_TRUE(told.shown.empty());
        // The default of 30 minutes is 30 * 60000 = 1800000 milliseconds.
        EXPECT_EQ(fake.timers.Period(1), std::optional<std::uint32_t>(30u * 60000u));
        // The first write put the unreadable file aside and started afresh.
        EXPECT_EQ(store.Read("Software\\Zavorovaz\\Velmora\\3.0\\ver"), "3.0");
        EXPECT_EQ(TempDir::ReadBytes(file + ".damaged"), c.text);
    }
}

// Text without a leading number reads as 0, text after a number is dropped, and a number below the
// 32-bit range stops at its lowest value: -2147483649 gives -2147483648. That value is written as
// -2147483647 - 1 because 2147483648 does not fit an int. The odd lastindex values have no
// expected number; StartUpAndChange checks that a list entry is still applied.
TEST_F(HostileSettingsTest, OddValuesReadAsTheirNumbersAndTheTimerStaysInRange) {
    const struct {
        const char* freq;
        const char* mins;
        const char* pick;
        const char* lastindex;
        std::int32_t expectedFreq;
        std::int32_t expectedPick;
    } cases[] = {
        {"abc", "xyz", "?", "-", 0, 0},
        {"  0 minutes", "1e999", "7", "99999999999", 0, 7},
        {"0", "-1e999", "-2147483649", "-5", 0, -2147483647 - 1},
        {"0", "nan", "1", "0x10", 0, 1},
        {"0", "0.0000001", "1", "2", 0, 1},
        {"0", "3.4e38", "1", "1", 0, 1},
        {"99", "5", "1", "1", 99, 1},
    };
    const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\Zavorovaz\\Velmora\\3.0\\";
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("freq ") + c.freq + ", mins " + c.mins);
        // A well-formed REGEDIT4 file, so that only the values are odd. Each setting is a key of
        // its own whose default value, written as @, holds the text.
        std::string text = "REGEDIT4\r\n";
        text += "\r\n" + key + "freq]\r\n@=\"" + c.freq + "\"\r\n";
        text += "\r\n" + key + "mins]\r\n@=\"" + c.mins + "\"\r\n";
        text += "\r\n" + key + "pick]\r\n@=\"" + c.pick + "\"\r\n";
        text += "\r\n" + key + "lastindex]\r\n@=\"" + c.lastindex + "\"\r\n";
        text += "\r\n" + key + "day]\r\n@=\"a day of more than twenty\"\r\n";
        // The fixture's one store lives through all cases while its file is replaced beneath it,
        // and each case expects the numbers of its own file.
        fake.dir.Write("config/registry.reg", text);
        // A timer left from the case before would satisfy the period check, or fail the check that
        // none is running.
        fake.timers.running.clear();
        fake.messages.shown.clear();
        const SettingsCopy copy = StartUpAndChange();
        EXPECT_EQ(copy.freq, c.expectedFreq);
        EXPECT_EQ(copy.pick, c.expectedPick);
        EXPECT_EQ(copy.day, ""); // too long for the read buffer: missing
        EXPECT_TRUE(fake.messages.shown.empty());
        EXPECT_TRUE(told.shown.empty());
        if (copy.freq == FREQ_MINUTES) {
            const std::optional<std::uint32_t> period = fake.timers.Period(1);
            ASSERT_TRUE(period.has_value());
            // The bounds are those of a Windows timer, 10 to 2147483647 milliseconds. Without a
            // limit, 0.0000001 minutes would be 0.006 milliseconds and round to nothing, while
            // 3.4e38 minutes times 60000 is beyond even a float. Infinity and nan must end inside
            // the range too.
            EXPECT_GE(*period, 10u);
            EXPECT_LE(*period, 2147483647u);
        } else {
            // An unknown freq such as 99 is kept as read, and it must not start the minutes timer.
            EXPECT_FALSE(fake.timers.IsRunning(1));
        }
    }
}

} // namespace
} // namespace velmora

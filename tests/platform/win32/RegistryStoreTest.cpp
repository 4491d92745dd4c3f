// The settings store on the registry: HKEY_LOCAL_MACHINE keys whose default
// value holds the text, read through a 20-byte buffer.
#include "platform/win32/RegistryStore.h"
#include "rotation/Settings.h"
#include "tests/platform/win32/Win32TestSupport.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

namespace velmora::win32 {
namespace {

using testing::ScratchKey;

// Text written through the store is checked from both sides: first with plain registry calls, then
// through the store's own Read, including its length limit and its answer for a missing key. Those
// tests keep to paths given by a ScratchKey. The last one runs the core's settings code on the
// real settings key and deletes that key's tree at the end.
TEST(RegistryStoreTest, WritesTheDefaultValueOfANewKeyAsText) {
    ScratchKey scratch;
    RegistryStore store;
    // Neither "deep" nor "pick" has been made before, so the write has to create the missing
    // parent too.
    ASSERT_TRUE(store.Write(scratch.Path("deep\\pick"), "1"));

    // Read back past the store: the default value, of type REG_SZ.
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, scratch.Path("deep\\pick").c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD type = 0;
    char data[16] = {};
    // The size is in bytes and goes both ways: the buffer's room on entry, the length of the data
    // on return.
    DWORD size = sizeof data;
    EXPECT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(data), &size),
              ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_STREQ(data, "1");

    ASSERT_TRUE(store.Write(scratch.Path("deep\\pick"), "0"));
    EXPECT_EQ(store.Read(scratch.Path("deep\\pick")), "0");
}

TEST(RegistryStoreTest, ReadsTextsThatFitTwentyBytesWithTheirEnd) {
    struct Case {
        std::size_t length;
        bool readable;
    };
    // The terminating zero counts: 19 characters take exactly 20 bytes and fit, 20 characters need
    // 21 and do not. A stored empty text reads as an empty string, not as missing.
    const Case cases[] = {{0, true}, {8, true}, {19, true}, {20, false}, {45, false}};
    ScratchKey scratch;
    RegistryStore store;
    for (const Case& c : cases) {
        const std::string text(c.length, '7');
        const std::string key = scratch.Path("len" + std::to_string(c.length));
        // Writing succeeds for every length, so the limit belongs to reading alone.
        ASSERT_TRUE(store.Write(key, text));
        if (c.readable)
            EXPECT_EQ(store.Read(key), text) << c.length;
        else
            EXPECT_EQ(store.Read(key), std::nullopt) << c.length;
    }
}

TEST(RegistryStoreTest, AMissingKeyReadsAsMissingWithTheReasonAsLastError) {
    ScratchKey scratch;
    RegistryStore store;
    EXPECT_EQ(store.Read(scratch.Path("nothing")), std::nullopt);
    // Registry calls return their error code rather than promising to set the last error, so
    // callers depend on the store to leave it there.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(RegistryStoreTest, TheSettingsRoundTripThroughTheStartUpRead) {
    // The core's read and write of the settings copy on the real store, at
    // the real key.
    fakes::FakeServices fake;
    RegistryStore store;
    fake.services.store = &store;
    SettingsCopy saved;
    saved.pick = 0;
    saved.freq = 2;
    saved.mins = 0.333f;
    saved.lastindex = 3;
    SaveSettings(saved, fake.services);

    SettingsCopy loaded;
    ReadSettings(loaded, fake.services);
    EXPECT_EQ(loaded.pick, 0);
    EXPECT_EQ(loaded.freq, 2);
    // The minutes are kept as text with two decimals, so 0.333 comes back as 0.33.
    EXPECT_FLOAT_EQ(loaded.mins, 0.33f);
    EXPECT_EQ(loaded.lastindex, 3);
    // The test sets no day, yet the loaded copy carries the fake clock's date.
    EXPECT_EQ(loaded.day, fake.clock.DateText());
    EXPECT_EQ(store.Read(std::string(kSettingsKey) + "\\ver"), "3.0");
    EXPECT_TRUE(fake.messages.shown.empty());
    // This removes everything under the settings key, not just the values saved above.
    RegDeleteTreeA(HKEY_LOCAL_MACHINE, kSettingsKey);
}

} // namespace
} // namespace velmora::win32

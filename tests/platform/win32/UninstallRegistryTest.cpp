// The installer's records in the registry: the user's uninstall entry and
// the removal of velmora's settings.
#include "platform/win32/UninstallRegistry.h"
#include "tests/platform/win32/Win32TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

namespace velmora::win32 {
namespace {

using testing::ScratchKey;

// Records written by UninstallRegistry are read back here with direct registry calls, so its own
// code is not used to check itself. Text and Number return no value when an entry is missing or
// has another type, which lets one comparison cover both presence and content. The first test
// registers and removes the uninstall entry at its real place under the current user. The second
// fills several keys with WriteDefault, removes the settings and uses KeyExists to see which keys
// are left.
std::optional<std::wstring> Text(HKEY root, const std::wstring& key, const wchar_t* name) {
    wchar_t data[512] = {};
    // The size is in bytes, not characters: 1024 for these 512 wide characters.
    DWORD size = sizeof data;
    DWORD type = 0;
    // RegGetValueW refuses other types and makes sure the text ends with a zero, so data can be
    // turned into a string without using size.
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, &type, data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(data);
}

std::optional<DWORD> Number(HKEY root, const std::wstring& key, const wchar_t* name) {
    DWORD data = 0;
    DWORD size = sizeof data;
    if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return data;
}

bool KeyExists(HKEY root, const std::string& key) {
    HKEY opened = nullptr;
    // Any failure to open counts as absent, including a key that exists but may not be read.
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return false;
    RegCloseKey(opened);
    return true;
}

void WriteDefault(HKEY root, const std::string& key, const std::string& text) {
    // RegSetValueA creates the key and its missing parents, then sets the default value. A failed
    // assertion leaves only this helper; the calling test goes on.
    ASSERT_EQ(RegSetValueA(root, key.c_str(), REG_SZ, text.c_str(), static_cast<DWORD>(text.size())),
              ERROR_SUCCESS)
        << key;
}

TEST(UninstallRegistryTest, RegistersTheEntryAndUnregistersItOnce) {
    // The settings path plays no part in registering or unregistering, so a placeholder is enough.
    UninstallRegistry registry("Software\\VelmoraTests\\unused");
    const UninstallEntry entry{"Velmora 3.0",
                               "3.0",
                               "Zavorovaz",
                               "C:\\Apps \xc3\xa9\\Velmora3", // é in UTF-8, the programs' code page
                               "C:\\Apps \xc3\xa9\\Velmora3\\velmora.exe",
                               "\"C:\\Apps \xc3\xa9\\Velmora3\\velsetup.exe\" /uninstall"};
    // In another code page the two bytes of é would be read as other characters. The check comes
    // before Register, so a skipped run leaves no entry behind.
    if (GetACP() != CP_UTF8)
        GTEST_SKIP() << "the test program runs in code page " << GetACP() << ", not UTF-8";
    ASSERT_TRUE(registry.Register(entry));
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kUninstallKey, L"DisplayName"), L"Velmora 3.0");
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kUninstallKey, L"DisplayVersion"), L"3.0");
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kUninstallKey, L"Publisher"), L"Zavorovaz");
    // The two bytes C3 A9 must arrive as the single character U+00E9, which shows that the text
    // was converted and not widened byte by byte.
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kUninstallKey, L"InstallLocation"), L"C:\\Apps \u00e9\\Velmora3");
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kUninstallKey, L"DisplayIcon"),
              L"C:\\Apps \u00e9\\Velmora3\\velmora.exe");
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kUninstallKey, L"UninstallString"),
              L"\"C:\\Apps \u00e9\\Velmora3\\velsetup.exe\" /uninstall");
    // These two are not part of the entry; Register adds them as numbers, and they tell Windows to
    // offer no change or repair.
    EXPECT_EQ(Number(HKEY_CURRENT_USER, kUninstallKey, L"NoModify"), 1u);
    EXPECT_EQ(Number(HKEY_CURRENT_USER, kUninstallKey, L"NoRepair"), 1u);

    EXPECT_TRUE(registry.Unregister());
    EXPECT_EQ(Text(HKEY_CURRENT_USER, kUninstallKey, L"DisplayName"), std::nullopt);
    EXPECT_TRUE(registry.Unregister()); // an entry that is not there counts as removed
}

// The settings go from the machine's key, from the VirtualStore copy where
// Windows redirected a user's writes, and from the per-user key; the emptied
// product key goes with them, a vendor key that holds more stays.
TEST(UninstallRegistryTest, RemovesTheSettingsEverywhereAndOnlyEmptiedParents) {
    ScratchKey scratch;
    const std::string settings = scratch.Path("Vendor\\Product\\3.0");
    // Windows keeps redirected machine writes under the user's classes, with the original path
    // repeated after MACHINE.
    const std::string redirected = "Software\\Classes\\VirtualStore\\MACHINE\\" + settings;
    // The value sits in a subkey, so removing the settings key has to take its whole tree along.
    WriteDefault(HKEY_LOCAL_MACHINE, settings + "\\pick", "1");
    // This sibling of Product keeps Vendor from being empty once the settings are gone.
    WriteDefault(HKEY_LOCAL_MACHINE, scratch.Path("Vendor\\Other"), "kept");
    WriteDefault(HKEY_CURRENT_USER, redirected + "\\freq", "0");
    WriteDefault(HKEY_CURRENT_USER, settings + "\\desktop-own", "x");

    UninstallRegistry registry(settings);
    EXPECT_TRUE(registry.RemoveSettings());
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, settings));
    // Product held nothing but 3.0, so it is empty after the removal and goes as well.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, scratch.Path("Vendor\\Product")));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, scratch.Path("Vendor\\Other")));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, redirected));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, settings));
    // Nothing left to remove is no failure.
    EXPECT_TRUE(registry.RemoveSettings());
}

} // namespace
} // namespace velmora::win32

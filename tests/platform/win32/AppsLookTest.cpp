// The look from the registry value Windows keeps it in, and the setting
// changes that name it.
#include "platform/win32/AppsLook.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora::win32 {
namespace {

constexpr wchar_t kPersonalize[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Sets AppsUseLightTheme for the test (nullopt removes it) and puts back
// what was there.
class LightThemeValue {
public:
    LightThemeValue() {
        RegCreateKeyExW(HKEY_CURRENT_USER, kPersonalize, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_,
                        nullptr);
        DWORD size = sizeof saved_;
        if (RegQueryValueExW(key_, L"AppsUseLightTheme", nullptr, &type_, reinterpret_cast<BYTE*>(&saved_),
                             &size) == ERROR_SUCCESS)
            had_ = true;
    }
    ~LightThemeValue() {
        if (had_)
            RegSetValueExW(key_, L"AppsUseLightTheme", 0, type_, reinterpret_cast<const BYTE*>(&saved_),
                           sizeof saved_);
        else
            RegDeleteValueW(key_, L"AppsUseLightTheme");
        RegCloseKey(key_);
    }
    void SetDword(std::optional<DWORD> value) {
        if (!value) {
            RegDeleteValueW(key_, L"AppsUseLightTheme");
            return;
        }
        ASSERT_EQ(RegSetValueExW(key_, L"AppsUseLightTheme", 0, REG_DWORD,
                                 reinterpret_cast<const BYTE*>(&*value), sizeof *value),
                  ERROR_SUCCESS);
    }
    void SetText(const wchar_t* text) {
        ASSERT_EQ(RegSetValueExW(key_, L"AppsUseLightTheme", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                 static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t))),
                  ERROR_SUCCESS);
    }

private:
    HKEY key_ = nullptr;
    DWORD type_ = REG_DWORD;
    DWORD saved_ = 0;
    bool had_ = false;
};

TEST(AppsLookTest, ZeroIsDarkAndAnythingElseLight) {
    LightThemeValue value;
    struct Case {
        std::optional<DWORD> dword;
        Look look;
    };
    for (const Case& c :
         {Case{0, Look::Dark}, Case{1, Look::Light}, Case{std::nullopt, Look::Light}, Case{0, Look::Dark}}) {
        SCOPED_TRACE(c.dword ? std::to_string(*c.dword) : "none");
        value.SetDword(c.dword);
        EXPECT_EQ(AppsLook().Current(), c.look);
    }
    // A value of the wrong type is not Windows' own: light.
    value.SetText(L"0");
    EXPECT_EQ(AppsLook().Current(), Look::Light);
}

TEST(AppsLookTest, OnlyTheImmersiveColourSetNamesALookChange) {
    // As the ANSI main window receives it: a narrow text.
    EXPECT_TRUE(NamesLookChange(reinterpret_cast<LPARAM>("ImmersiveColorSet")));
    for (const char* other : {"Environment", "WindowsThemeElement", "immersivecolorset", ""})
        EXPECT_FALSE(NamesLookChange(reinterpret_cast<LPARAM>(other)));
    EXPECT_FALSE(NamesLookChange(0));
}

} // namespace
} // namespace velmora::win32

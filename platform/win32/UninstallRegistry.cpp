/*
 * Writes and deletes the user's uninstall entry and clears the settings from the machine,
 * redirected and per-user places. The registry calls return their error code instead of setting
 * the thread's last error, so DeleteTree and the key creation in Register store it there
 * themselves before returning false. Deleting what is already gone counts as success, so both
 * removals can be repeated.
 */
#include "platform/win32/UninstallRegistry.h"

#include "common/WideName_win32.h"

#include <windows.h>

namespace velmora::win32 {
namespace {

bool SetText(HKEY key, const wchar_t* name, const std::string& text) {
    const std::wstring wide = WideName(text);
    // REG_SZ data is counted in bytes with its closing zero: "abc" is stored as (3 + 1) * 2 = 8
    // bytes.
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                          static_cast<DWORD>((wide.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

bool SetNumber(HKEY key, const wchar_t* name, DWORD value) {
    return RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

// A key that is not there counts as deleted.
bool DeleteTree(HKEY root, const std::wstring& key) {
    const LONG result = RegDeleteTreeW(root, key.c_str());
    if (result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND) return true;
    SetLastError(static_cast<DWORD>(result));
    return false;
}

// Deletes `key` when it holds no sub key and no value.
void DeleteIfEmpty(HKEY root, const std::wstring& key) {
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS) return;
    DWORD subKeys = 0, values = 0;
    // Both counts matter: RegDeleteKeyW refuses a key with sub keys but would delete one that
    // still holds values. If the query fails, the key stays.
    const bool empty = RegQueryInfoKeyW(opened, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                                        &values, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
                       subKeys == 0 && values == 0;
    RegCloseKey(opened);
    if (empty) RegDeleteKeyW(root, key.c_str());
}

// The settings key and then its two parents (product and vendor) when
// nothing else is left in them.
bool DeleteSettingsTree(HKEY root, std::wstring key) {
    if (!DeleteTree(root, key)) return false;
    // Two levels at most, the deeper first, because a parent still holding its child is not empty.
    // From "A\B\C\D" this tries "A\B\C", then "A\B", and never "A"; a key with fewer backslashes
    // stops sooner.
    for (int level = 0; level < 2; ++level) {
        const std::size_t cut = key.rfind(L'\\');
        if (cut == std::wstring::npos) break;
        key.resize(cut);
        DeleteIfEmpty(root, key);
    }
    return true;
}

} // namespace

bool UninstallRegistry::Register(const UninstallEntry& entry) {
    HKEY key = nullptr;
    // An existing key is opened rather than refused, so registering again overwrites its values.
    const LONG result = RegCreateKeyExW(HKEY_CURRENT_USER, kUninstallKey, 0, nullptr, 0, KEY_SET_VALUE,
                                        nullptr, &key, nullptr);
    if (result != ERROR_SUCCESS) {
        SetLastError(static_cast<DWORD>(result));
        return false;
    }
    const bool written = SetText(key, L"DisplayName", entry.displayName) &&
                         SetText(key, L"DisplayVersion", entry.displayVersion) &&
                         SetText(key, L"Publisher", entry.publisher) &&
                         SetText(key, L"InstallLocation", entry.installLocation) &&
                         SetText(key, L"DisplayIcon", entry.displayIcon) &&
                         SetText(key, L"UninstallString", entry.uninstallString) &&
                         SetNumber(key, L"NoModify", 1) && SetNumber(key, L"NoRepair", 1);
    RegCloseKey(key);
    return written;
}

bool UninstallRegistry::Unregister() { return DeleteTree(HKEY_CURRENT_USER, kUninstallKey); }

bool UninstallRegistry::RemoveSettings() {
    const std::wstring key = WideName(settingsKey_);
    const std::wstring redirected = L"Software\\Classes\\VirtualStore\\MACHINE\\" + key;
    // Each result is kept before they are combined, so a failure in one place does not stop the
    // other two from being cleared.
    const bool machine = DeleteSettingsTree(HKEY_LOCAL_MACHINE, key);
    const bool virtualStore = DeleteSettingsTree(HKEY_CURRENT_USER, redirected);
    const bool user = DeleteSettingsTree(HKEY_CURRENT_USER, key);
    return machine && virtualStore && user;
}

} // namespace velmora::win32

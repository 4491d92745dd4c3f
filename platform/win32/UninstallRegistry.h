// The installer's records in the registry: the user's uninstall entry
// (kUninstallKey below HKEY_CURRENT_USER, which "Apps" and "Add or remove
// programs" list), and velmora's settings, which the uninstaller deletes
// when the user asks.
#pragma once

#include "setup/SetupRegistry.h"

#include <string>

namespace velmora::win32 {

inline constexpr wchar_t kUninstallKey[] =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velmora";

class UninstallRegistry final : public SetupRegistry {
public:
    // `settingsKey`: velmora's settings key below HKEY_LOCAL_MACHINE (and,
    // for its per-user values, below HKEY_CURRENT_USER).
    explicit UninstallRegistry(std::string settingsKey) : settingsKey_(std::move(settingsKey)) {}

    // The texts as REG_SZ values, NoModify and NoRepair as 1: the entry
    // offers removal only.
    bool Register(const UninstallEntry& entry) override;
    bool Unregister() override;
    // The settings key in HKEY_LOCAL_MACHINE, its copy where Windows
    // redirected a user's writes (the VirtualStore), and the per-user key.
    bool RemoveSettings() override;

private:
    std::string settingsKey_;
};

} // namespace velmora::win32

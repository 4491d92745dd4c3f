// The settings store of the Linux platform: one REGEDIT4 file holding every
// key under HKEY_LOCAL_MACHINE (normally $XDG_CONFIG_HOME/velmora/registry.reg).
#pragma once

#include "common/Platform.h"

#include <mutex>
#include <string>

namespace velmora::linux_desktop {

class RegistryFileStore final : public SettingsStore {
public:
    // The store kept in the file at `filePath`; nothing is read or written
    // until the first call.
    explicit RegistryFileStore(std::string filePath);

    // The store of the current user: $XDG_CONFIG_HOME/velmora/registry.reg.
    static std::string DefaultFilePath();

    // The key's default value; nullopt when the file, the key or the value
    // is missing, or the file cannot be read or is damaged.
    std::optional<std::string> Read(const std::string& keyPath) override;

    // Reads the file again, sets the value and replaces the file atomically
    // (one write at a time in this process),
    // keeping every other key and line. A damaged file is set aside as
    // "<file>.damaged" and a fresh one takes its place. False (with errno
    // set) when the file cannot be written or `text` holds a line break or
    // NUL, which the format cannot hold.
    bool Write(const std::string& keyPath, const std::string& text) override;

private:
    static std::string FullKeyName(const std::string& keyPath);

    std::string filePath_;
    std::mutex writeMutex_;
};

} // namespace velmora::linux_desktop

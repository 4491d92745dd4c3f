// The settings store on the Windows registry: each key path names a key
// under HKEY_LOCAL_MACHINE whose default value holds the text.
#pragma once

#include "common/Platform.h"

#include <cstddef>

namespace velmora::win32 {

class RegistryStore final : public SettingsStore {
public:
    // The default value through RegQueryValueA into a buffer of
    // kReadBufferBytes: a text of kReadBufferBytes characters or more does
    // not fit and reads as missing, as does a missing key.
    std::optional<std::string> Read(const std::string& keyPath) override;
    // RegSetValueA, which creates the key (and the keys above it) when
    // needed. False with the reason as the last error when the key cannot
    // be created or written, e.g. for lack of rights.
    bool Write(const std::string& keyPath, const std::string& text) override;

    static constexpr std::size_t kReadBufferBytes = 20;
};

} // namespace velmora::win32

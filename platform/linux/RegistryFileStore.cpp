#include "platform/linux/RegistryFileStore.h"

#include "platform/linux/FileSystem.h"
#include "platform/linux/RegistryFile.h"
#include "platform/linux/XdgDirectories.h"

#include <cerrno>
#include <unistd.h>

namespace velmora::posix {

namespace {
constexpr char kRootKey[] = "HKEY_LOCAL_MACHINE\\";
}

RegistryFileStore::RegistryFileStore(std::string filePath) : filePath_(std::move(filePath)) {}

std::string RegistryFileStore::DefaultFilePath() { return ConfigHome() + "/velmora/registry.reg"; }

std::string RegistryFileStore::FullKeyName(const std::string& keyPath) { return kRootKey + keyPath; }

std::optional<std::string> RegistryFileStore::Read(const std::string& keyPath) {
    int savedErrno = errno;
    std::optional<std::string> text = ReadWholeFile(filePath_);
    errno = savedErrno; // a missing store is the normal first run, not an error
    if (!text) return std::nullopt;
    return RegistryFile::Parse(*text).DefaultValue(FullKeyName(keyPath));
}

bool RegistryFileStore::Write(const std::string& keyPath, const std::string& text) {
    std::optional<std::string> old = ReadWholeFile(filePath_);
    if (!old && errno != ENOENT) {
        // Unreadable but present (no permission, a directory, too large):
        // replacing it would lose what it holds.
        return false;
    }
    RegistryFile file = old ? RegistryFile::Parse(*old) : RegistryFile();
    const bool damaged = file.Damaged();
    if (damaged) file = RegistryFile();
    if (!file.SetDefaultValue(FullKeyName(keyPath), text)) {
        errno = EINVAL;
        return false;
    }
    if (damaged) {
        // Keep the damaged text for the user under another name: a hard link
        // keeps the old file complete until the new one is renamed over it.
        const std::string aside = filePath_ + ".damaged";
        ::unlink(aside.c_str());
        ::link(filePath_.c_str(), aside.c_str());
    }
    return ReplaceFileAtomically(filePath_, file.Serialize());
}

} // namespace velmora::posix

#include "platform/linux/RegistryFileStore.h"

#include "common/AtomicFile.h"
#include "platform/linux/RegistryFile.h"
#include "platform/linux/XdgDirectories.h"

#include <cerrno>
#include <unistd.h>

namespace velmora::linux_desktop {

namespace {
constexpr char kRootKey[] = "HKEY_LOCAL_MACHINE\\";
// A store larger than this is not one velmora wrote: it is refused rather
// than read into memory.
constexpr std::uint64_t kLargestStoreBytes = 16u * 1024u * 1024u;
} // namespace

RegistryFileStore::RegistryFileStore(std::string filePath) : filePath_(std::move(filePath)) {}

std::string RegistryFileStore::DefaultFilePath() { return ConfigHome() + "/velmora/registry.reg"; }

std::string RegistryFileStore::FullKeyName(const std::string& keyPath) { return kRootKey + keyPath; }

std::optional<std::string> RegistryFileStore::Read(const std::string& keyPath) {
    int savedErrno = errno;
    std::string text;
    const bool read = ReadWholeFile(filePath_, text, nullptr, kLargestStoreBytes);
    errno = savedErrno; // a missing store is the normal first run, not an error
    if (!read) return std::nullopt;
    return RegistryFile::Parse(text).DefaultValue(FullKeyName(keyPath));
}

bool RegistryFileStore::Write(const std::string& keyPath, const std::string& text) {
    // Each write reads the whole file and replaces it: two at once (the
    // window saving a setting while the wallpaper worker remembers the
    // desktop's own mode) would lose one of them.
    const std::lock_guard<std::mutex> lock(writeMutex_);
    std::string old;
    const bool hadStore = ReadWholeFile(filePath_, old, nullptr, kLargestStoreBytes);
    if (!hadStore && errno != ENOENT) {
        // Unreadable but present (no permission, a directory, too large):
        // replacing it would lose what it holds.
        return false;
    }
    RegistryFile file = hadStore ? RegistryFile::Parse(old) : RegistryFile();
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
    ReplaceOptions options;
    options.createFolders = true;
    return ReplaceFileAtomically(filePath_, file.Serialize(), options);
}

} // namespace velmora::linux_desktop

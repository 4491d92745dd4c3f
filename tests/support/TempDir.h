// A private directory for one test, removed with everything in it when the
// object goes away (also when a test left parts of it read-only).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velmora::fakes {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Full path of `relative` inside the directory, as text.
    std::string File(const std::string& relative) const;
    // Writes `bytes` to `relative` exactly (binary), creating parent folders.
    void Write(const std::string& relative, const std::string& bytes) const;
    // The bytes of `relative`; empty when it cannot be read.
    std::string Read(const std::string& relative) const;
    bool Exists(const std::string& relative) const;

    // Helpers for absolute paths anywhere.
    static void WriteBytes(const std::string& path, const std::string& bytes);
    static std::string ReadBytes(const std::string& path);
    // Names of the entries of `folder`, sorted; empty when it cannot be read.
    static std::vector<std::string> NamesIn(const std::filesystem::path& folder);

private:
    std::filesystem::path path_;
};

// `path` written with '/' as the separator, in this platform's form ('\\'
// on Windows), so that tests can state paths once for both.
std::string NativePath(std::string path);

// Whether taking away a file's or folder's permission bits keeps this
// process out: not for the super-user, and not on Windows, whose files
// carry no such bits.
bool PermissionBitsBind();
inline constexpr char kPermissionBitsDoNotBind[] =
    "permission bits do not bind here (the super-user, or Windows)";

} // namespace velmora::fakes

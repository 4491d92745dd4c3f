/*
 * Makes a randomly named folder under the system's temporary directory, gives a test access to
 * files inside it and deletes the whole tree at the end. Write and Read resolve a relative name
 * against path_, which the constructor sets, and leave the bytes to static helpers that take a
 * path as given. Writing throws on failure, while reading and listing give an empty result.
 */
#include "tests/support/TempDir.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

namespace velmora::fakes {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device device;
    // Mixing in the clock varies the names even where random_device yields the same sequence in
    // every run.
    std::mt19937_64 random(
        device() ^ static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const fs::path base = fs::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::ostringstream name;
        name << "velmora-test-" << std::hex << random();
        fs::path candidate = base / name.str();
        std::error_code error;
        // Returns false for a folder that already exists, so a name in use leads to another
        // attempt and is not shared.
        if (fs::create_directory(candidate, error)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary directory");
}

TempDir::~TempDir() {
    std::error_code error;
    // Give every folder write permission back so that remove_all can empty it.
    if (fs::exists(path_, error)) {
        // The top folder comes first, because the iterator below cannot list it without read
        // permission.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
        for (auto it = fs::recursive_directory_iterator(path_, error);
             !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
            // Kept apart from error, which ends the loop: one entry that fails must not stop the
            // rest. Links are skipped because permissions would follow them to a target outside
            // the tree.
            std::error_code ignored;
            if (it->is_directory(ignored) && !it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
    }
    fs::remove_all(path_, error);
}

std::string TempDir::File(const std::string& relative) const {
    return (path_ / NativePath(relative)).string();
}

void TempDir::Write(const std::string& relative, const std::string& bytes) const {
    const fs::path target = path_ / relative;
    fs::create_directories(target.parent_path());
    WriteBytes(target.string(), bytes);
}

std::string TempDir::Read(const std::string& relative) const { return ReadBytes(File(relative)); }

bool TempDir::Exists(const std::string& relative) const {
    std::error_code error;
    return fs::exists(path_ / relative, error);
}

void TempDir::WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string TempDir::ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

std::vector<std::string> TempDir::NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator();
         it.increment(error))
        names.push_back(it->path().filename().string());
    // Directory order is unspecified; KillRewrites needs sorted names for its binary search.
    std::sort(names.begin(), names.end());
    return names;
}

std::string NativePath(std::string path) {
#ifdef _WIN32
    for (char& c : path)
        if (c == '/') c = '\\';
#endif
    return path;
}

bool PermissionBitsBind() {
#ifdef _WIN32
    return false;
#else
    return ::geteuid() != 0;
#endif
}

} // namespace velmora::fakes

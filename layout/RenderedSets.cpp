/*
 * Keeps numbered sets of bitmaps in a folder, with the file names as their only lasting record:
 * set numbers are read back from a folder listing whenever they are needed. Begin has to come
 * before Write, RemoveOld and RemoveThis, which all work from the number it picks. Names that do
 * not parse as a set are passed over, so the removals leave other files alone.
 */
#include "layout/RenderedSets.h"

#include "codecs/BmpCodec.h"
#include "common/FileOps.h"
#include "common/Platform.h"

#include <charconv>
#include <optional>
#include <string_view>

namespace velmora {

namespace {

constexpr std::string_view kPrefix = "velmora-";
constexpr std::string_view kEnding = ".bmp";

// The set number in a name this class gives; nullopt for any other name
// (including the temporary names of a file being written).
std::optional<std::uint64_t> SetNumber(std::string_view name) {
    // Longer than prefix and ending together, so the two cannot overlap and something lies between
    // them.
    if (name.size() <= kPrefix.size() + kEnding.size() || name.substr(0, kPrefix.size()) != kPrefix ||
        name.substr(name.size() - kEnding.size()) != kEnding)
        return std::nullopt;
    const char* first = name.data() + kPrefix.size();
    const char* end = name.data() + name.size();
    std::uint64_t number = 0;
    const auto [next, error] = std::from_chars(first, end, number);
    // The digits must end at a dash: "velmora-12-1.bmp" gives 12, while "velmora-12.bmp" stops at
    // the dot and is refused, as is a number too large for 64 bits.
    if (error != std::errc() || next == first || next == end || *next != '-') return std::nullopt;
    return number;
}

} // namespace

bool RenderedSets::Begin() {
    if (folder_.empty() || !CreateFolders(folder_)) return false;
    std::uint64_t highest = 0;
    for (const std::string& name : FolderEntries(folder_)) {
        if (std::optional<std::uint64_t> number = SetNumber(name)) highest = std::max(highest, *number);
    }
    // A folder without sets starts at 1.
    number_ = highest + 1;
    return true;
}

std::string RenderedSets::Write(const std::string& part, const RgbImage& picture) {
    if (!picture.pixels) return std::string();
    const std::string path = folder_ + kDirSeparator + std::string(kPrefix) + std::to_string(number_) + "-" +
                             part + std::string(kEnding);
    const CodecStatus written = BmpCodec().Write(path, picture.pixels.get(), picture.width, picture.height);
    return written.IsOk() ? path : std::string();
}

void RenderedSets::RemoveThis() {
    for (const std::string& name : FolderEntries(folder_)) {
        std::optional<std::uint64_t> number = SetNumber(name);
        if (number && *number == number_) RemoveFile(folder_ + kDirSeparator + name);
    }
}

std::optional<std::uint64_t> RenderedSets::NumberOf(const std::string& path) {
    std::size_t start = path.size();
    while (start > 0 && !IsDirSeparator(path[start - 1])) --start;
    return SetNumber(std::string_view(path).substr(start));
}

void RenderedSets::RemoveBefore(const std::string& folder, std::uint64_t number) {
    for (const std::string& name : FolderEntries(folder)) {
        std::optional<std::uint64_t> found = SetNumber(name);
        if (found && *found < number) RemoveFile(folder + kDirSeparator + name);
    }
}

void RenderedSets::RemoveOld() {
    // The numbers are unsigned: at set 2 the subtraction below would wrap to a huge value and
    // every set would go. At set 5 it gives 2, so sets 1 and 2 go and 3 to 5 stay.
    if (number_ <= kKeptSets) return;
    const std::uint64_t newestRemoved = number_ - kKeptSets;
    for (const std::string& name : FolderEntries(folder_)) {
        std::optional<std::uint64_t> number = SetNumber(name);
        if (number && *number <= newestRemoved) RemoveFile(folder_ + kDirSeparator + name);
    }
}

} // namespace velmora

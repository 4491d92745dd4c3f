// The rendered files of the last few wallpaper changes in the user's cache
// folder. Each change writes a new set under names no earlier set used
// ("velmora-<number>-<part>.bmp"), so a desktop that remembers a picture by
// its name loads the new one; every file is complete before it appears
// under its name. Sets older than the last kKeptSets are removed, so a
// desktop still loading the previous set finds it; a setter that shows the
// plans later (from a queue) removes them itself once nothing refers to
// them (RemoveBefore).
#pragma once

#include "codecs/RgbImage.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

class RenderedSets {
public:
    static constexpr std::uint64_t kKeptSets = 3;

    explicit RenderedSets(std::string folder) : folder_(std::move(folder)) {}

    // Starts a new set numbered after the highest one in the folder,
    // creating the folder when missing. False when it cannot be created.
    bool Begin();
    // Writes `picture` (bitmap order) as part `part` of the new set; its
    // path, or empty when it could not be written.
    std::string Write(const std::string& part, const RgbImage& picture);
    // Removes the files of the sets before the last kKeptSets (the new one
    // counts among them).
    void RemoveOld();
    // Removes the files of the new set (a change that failed half-way).
    void RemoveThis();

    // The set number of a file this class wrote (by its name); nullopt for
    // any other path.
    static std::optional<std::uint64_t> NumberOf(const std::string& path);
    // Removes the files of the sets in `folder` numbered below `number`.
    static void RemoveBefore(const std::string& folder, std::uint64_t number);

    std::uint64_t Number() const { return number_; }

private:
    std::string folder_;
    std::uint64_t number_ = 0;
};

} // namespace velmora

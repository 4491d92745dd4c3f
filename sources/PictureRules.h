// Which names in a folder count as pictures of the rotation.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Ends in .bmp, .gif, .jpg, .jpeg, .png or .webp, in any letter case.
bool HasPictureEnding(std::string_view name);
// A name starting with a dot: hidden by the convention of the POSIX systems,
// and skipped on every system.
bool IsDotName(std::string_view name);
// The file names of one folder that count as pictures, in byte order:
// picture endings, no dot names, and no NAME.EXT.bmp beside a NAME.EXT
// (the bitmap velmora itself writes beside a converted picture).
std::vector<std::string> PictureNames(std::vector<std::string> fileNames);

} // namespace velmora

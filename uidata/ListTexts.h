// Texts of the image list's message boxes (caption kMessageCaption, OK
// button). They are also velmora's strings kStrNoImage, kStrOldListFound,
// kStrOldListConverted and kStrImageAdded.
#pragma once

namespace velmora {

inline constexpr char kNoImageLoadedText[] = "No image loaded currently. Open an image first.";
inline constexpr char kOldListFoundText[] =
    "Previous version of Velmora Image List found.\r\n"
    "Click OK to convert the list so it can be used with this version.";
inline constexpr char kListConvertedText[] = "Image List successfully converted.";
inline constexpr char kImageAddedText[] = "Image successfully added to Image List.";

} // namespace velmora

// Texts of the image list's message boxes (caption kMessageCaption, OK
// button). They are also velmora's strings kStrOldListFound,
// kStrOldListConverted and kStrImageAdded; the list's refusal of an empty
// path is string kStrNoImage itself (uidata/Resources.h).
#pragma once

namespace velmora {

inline constexpr char kOldListFoundText[] =
    "Previous version of Velmora Image List found.\r\n"
    "Click OK to convert the list so it can be used with this version.";
inline constexpr char kListConvertedText[] = "Image List successfully converted.";
inline constexpr char kImageAddedText[] = "Image successfully added to Image List.";

} // namespace velmora

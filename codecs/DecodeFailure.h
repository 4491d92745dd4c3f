// Why a whole-file picture reader (PNG, WebP) gave no picture, and the one
// place that turns that into the text the user sees.
#pragma once

#include "codecs/RgbImage.h"

#include <string>

namespace velmora {

enum class DecodeFailure {
    None,
    CannotOpen,
    ReadError,
    NotThisFormat,
    CutOff,
    BadHeader,
    Damaged,
    Unsupported,
    TooLarge,
    OutOfMemory,
};

// What a whole-file reader gives back: a picture in bitmap order (bottom
// row first, B G R, rows packed), or no pixels and the reason.
struct DecodedPicture {
    RgbImage image;
    DecodeFailure failure = DecodeFailure::None;
};

// "PNG :\nCan't read /p/sea.png\nThe file ends before the picture does.\n":
// the format's name, the file and the reason, for a message box.
std::string DecodeFailureText(const char* formatName, const std::string& path, DecodeFailure failure);

} // namespace velmora

// What a whole-file picture reader (PNG, WebP) gives back, and the one place
// that turns its outcome into the status the user sees.
#pragma once

#include "codecs/CodecStatus.h"
#include "codecs/RgbImage.h"

#include <string>

namespace velmora {

// A picture in bitmap order (bottom row first, B G R, rows packed), or no
// pixels and why.
struct DecodedPicture {
    RgbImage image;
    CodecOutcome outcome = CodecOutcome::Ok;
};

// The status of reading `path` with the `formatName` reader; a failure's
// text names the format, the file and the reason:
// "PNG :\nCan't read /p/sea.png\nThe file ends before the picture does.\n".
CodecStatus DecodeStatus(const char* formatName, const std::string& path, CodecOutcome outcome);

} // namespace velmora

#pragma once

#include "codecs/CodecStatus.h"
#include "common/Notice.h"
#include "codecs/RgbImage.h"

#include <cstdint>
#include <string>

namespace velmora {

// Decodes a JPEG file with libjpeg into decoder order; null on failure.
// Adds the boxes the user is to see to `messages`: the library's message for
// a fatal error ("JPEG Fatal Error") and for the first warning about a
// picture it still decodes ("JPEG Error"), and the reader's own for a file
// it cannot open, a picture too large or too little memory.
class JpegFile {
public:
    // Ok (also when a warning box was added), or why the last read failed;
    // the text of a failure is that of the last box added.
    CodecStatus status;

    PixelBlock Read(const std::string& path, std::int32_t& width, std::int32_t& height, Notices& messages);
};

} // namespace velmora

#pragma once

#include "codecs/RgbImage.h"

#include <cstdint>
#include <string>

namespace velmora {

// Decodes the first image of a GIF87a/GIF89a file into decoder order.
// Not re-entrant: the decoder's tables (and the global colour table, which
// keeps its contents from one read to the next) are process-wide.
class GifDecoder {
public:
    std::string status = "No Error";

    // On failure returns null and leaves width and height as they were.
    PixelBlock GIFRead(const std::string& path, std::int32_t& width, std::int32_t& height);
};

} // namespace velmora

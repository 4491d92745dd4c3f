#pragma once

#include "codecs/RgbImage.h"
#include "common/Platform.h"

#include <cstdint>
#include <string>

namespace velmora {

// Decodes a JPEG file with libjpeg into decoder order. Shows its own message
// boxes (captioned with `appName` where the box names no caption) and
// returns null on failure.
class JpegFile {
public:
    static PixelBlock Read(const std::string& path, std::int32_t& width, std::int32_t& height,
                           MessageBoxes& messages, const std::string& appName);
};

} // namespace velmora

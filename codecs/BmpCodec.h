#pragma once

#include "codecs/RgbImage.h"

#include <cstdint>
#include <string>

namespace velmora {

// Reads BMP files (uncompressed 1, 4, 8, 24 bits) into decoder order and
// writes 24-bit BMP files from bitmap order. `status` is "OK" or the reason
// the last operation failed.
class BmpCodec {
public:
    std::string status = "OK";
    std::int64_t bytesRead = 0;

    PixelBlock Read(const std::string& path, std::int32_t& width, std::int32_t& height);
    void Write(const std::string& path, const std::uint8_t* pixels, std::int32_t width,
               std::int32_t height);
};

} // namespace velmora

#pragma once

#include "codecs/CodecStatus.h"
#include "codecs/RgbImage.h"

#include <cstdint>
#include <string>

namespace velmora {

class InputFile;
struct BmpHeader;

// Reads BMP files (uncompressed 1, 2, 4, 8 bits through a palette, 16, 24
// and 32 bits direct, rows bottom-up or top-down) into decoder order and
// writes 24-bit BMP files from bitmap order. `status` is Ok or why the last
// operation failed.
class BmpCodec {
public:
    CodecStatus status;
    // Bytes of the file Read has consumed, counted from its start (64-bit so
    // that no file size can make it wrap).
    std::int64_t bytesRead = 0;

    // Null exactly when `status` is a failure.
    PixelBlock Read(const std::string& path, std::int32_t& width, std::int32_t& height);
    // Writes a 24-bit BMP file. A regular file at `path` is replaced only
    // once the new one is complete: on failure the former file is unchanged.
    void Write(const std::string& path, const std::uint8_t* pixels, std::int32_t width, std::int32_t height);

private:
    bool SkipToPixels(InputFile& file, std::uint32_t offBits);
    PixelBlock AllocateBlock(const BmpHeader& header);
};

} // namespace velmora

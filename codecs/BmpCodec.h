#pragma once

#include "codecs/PictureRead.h"

#include <cstdint>
#include <string>

namespace velmora {

class InputFile;
struct BmpHeader;

// Reads BMP files (uncompressed 1, 2, 4, 8 bits through a palette, 16, 24
// and 32 bits direct, rows bottom-up or top-down) into either pixel order and
// writes 24-bit BMP files from bitmap order.
class BmpCodec {
public:
    // Bytes of the file the last Read consumed, counted from its start
    // (64-bit so that no file size can make it wrap).
    std::int64_t bytesRead = 0;

    // The picture in the order asked for (the scale is not taken: always
    // the full size). The status is Ok or why the read failed, its text then
    // the one notice and the picture empty.
    PictureRead Read(const std::string& path, const ReadRequest& request = {});
    // Writes a 24-bit BMP file; Ok, or why nothing was written. A regular
    // file at `path` is replaced only once the new one is complete: on
    // failure the former file is unchanged.
    [[nodiscard]] CodecStatus Write(const std::string& path, const std::uint8_t* pixels, std::int32_t width,
                                    std::int32_t height);

private:
    PixelBlock ReadPixels(const std::string& path, std::int32_t& width, std::int32_t& height,
                          PixelOrder order, CodecStatus& status);
    bool SkipToPixels(InputFile& file, std::uint32_t offBits, CodecStatus& status);
};

} // namespace velmora

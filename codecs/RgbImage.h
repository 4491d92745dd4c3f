// The in-memory picture: width x height pixels of 3 bytes, rows packed
// without padding. Readers fill it in decoder order (top row first, R G B);
// the main window keeps it in bitmap order (bottom row first, B G R).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace velmora {

struct FreeDeleter {
    void operator()(std::uint8_t* p) const noexcept;
};
// An owned pixel block; null means no picture.
using PixelBlock = std::unique_ptr<std::uint8_t[], FreeDeleter>;

struct RgbImage {
    PixelBlock pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;

    void Clear() { pixels.reset(); width = 0; height = 0; }
};

// Allocates width * height * 3 bytes (computed without wrapping); null for
// negative sizes, sizes beyond the pixel cap, or when memory is short. A
// zero-sized picture gives a valid, empty block.
PixelBlock AllocatePixels(std::int64_t width, std::int64_t height);

// Length of one row of a 24-bit DIB: width * 3 rounded up to a multiple of 4.
std::int32_t DibStride(std::int32_t width);

bool SwapRedBlue(std::uint8_t* pixels, std::int32_t width, std::int32_t height);
bool FlipRows(std::uint8_t* pixels, std::int32_t rowBytes, std::int32_t rows);
// A new block with rows padded to DibStride(width); the caller owns it.
PixelBlock PadRowsToDword(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                          std::int32_t& stride);
void CopyRgbRow(const std::uint8_t* source, std::int32_t width, std::uint8_t* destination,
                std::int32_t row);
void ExpandGrayRow(const std::uint8_t* source, std::int32_t width, std::uint8_t* destination,
                   std::int32_t row);

} // namespace velmora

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

// The two layouts of RgbImage's pixels. A reader that can fill bitmap order
// directly spares its caller a pass over the picture.
enum class PixelOrder {
    Decoder, // top row first, red, green, blue
    Bitmap,  // bottom row first, blue, green, red
};

struct RgbImage {
    PixelBlock pixels;
    std::int32_t width = 0;
    std::int32_t height = 0;

    void Clear() {
        pixels.reset();
        width = 0;
        height = 0;
    }
};

// The largest picture the codecs will hold: 2^28 pixels (about 268
// megapixels, 805 MB of pixel data). Files declaring more are refused rather
// than trusted with a multi-gigabyte allocation.
inline constexpr std::int64_t kMaxPixelCount = std::int64_t{1} << 28;

// True when width x height is a size the codecs accept: neither negative,
// and neither dimension nor the pixel count beyond kMaxPixelCount.
bool PixelCountAllowed(std::int64_t width, std::int64_t height);

// Allocates width * height * 3 bytes (computed without wrapping); null for
// sizes PixelCountAllowed refuses or when memory is short. A zero-sized
// picture gives a valid, empty block. The block is not cleared.
PixelBlock AllocatePixels(std::int64_t width, std::int64_t height);

// A program may have every pixel block of at least kLargeBlockBytes passed
// to `advice` right after it is allocated and before anything is written to
// it, to tell the system how the memory will be used (a Linux program can
// ask for huge pages, which makes filling a large picture much cheaper).
// Null, the default, does nothing. Set it once at start-up.
inline constexpr std::size_t kLargeBlockBytes = std::size_t{4} << 20;
using LargeBlockAdvice = void (*)(void* block, std::size_t bytes);
void SetLargeBlockAdvice(LargeBlockAdvice advice);
// The raw allocation behind AllocatePixels, for a count already checked:
// `bytes` bytes (at least one) from malloc, to be freed with free.
std::uint8_t* AllocatePixelBytes(std::size_t bytes);
// `block` (from AllocatePixelBytes) cut down to its first `bytes` bytes,
// giving the rest back to the system; the block as it was when it cannot.
PixelBlock ShrinkPixelBytes(PixelBlock block, std::size_t bytes);

// Length of one row of a 24-bit DIB: width * 3 rounded up to a multiple of 4.
std::int32_t DibStride(std::int32_t width);

bool SwapRedBlue(std::uint8_t* pixels, std::int32_t width, std::int32_t height);
// Turns decoder order into bitmap order, or back (rows reversed, first and
// third bytes exchanged), in one pass over the block.
void SwapPixelOrder(std::uint8_t* pixels, std::int32_t width, std::int32_t height);
bool FlipRows(std::uint8_t* pixels, std::int32_t rowBytes, std::int32_t rows);
// A new block with rows padded to DibStride(width); the caller owns it.
PixelBlock PadRowsToDword(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                          std::int32_t& stride);
void CopyRgbRow(const std::uint8_t* source, std::int32_t width, std::uint8_t* destination, std::int32_t row);
void ExpandGrayRow(const std::uint8_t* source, std::int32_t width, std::uint8_t* destination,
                   std::int32_t row);

} // namespace velmora

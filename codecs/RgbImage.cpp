/*
 * Allocates pixel blocks and rearranges their bytes: channel order, row order, row padding and
 * copies of single rows. AllocatePixels and PadRowsToDword pass their sizes through
 * PixelCountAllowed before computing a byte count. Blocks come from the malloc family and go back
 * through free, which is what lets ShrinkPixelBytes resize them. The one piece of shared state is
 * the large-block advice, a plain global read at allocation, so it has to be set before other
 * threads start allocating.
 */
#include "codecs/RgbImage.h"

#include "codecs/ChannelSwap.h"

#include <cstdlib>
#include <cstring>

namespace velmora {

void FreeDeleter::operator()(std::uint8_t* p) const noexcept { std::free(p); }

bool PixelCountAllowed(std::int64_t width, std::int64_t height) {
    if (width < 0 || height < 0 || width > kMaxPixelCount || height > kMaxPixelCount) return false;
    if (width == 0 || height == 0) return true;
    // Dividing avoids forming the product, and the zero case has already returned. At height 20000
    // the limit is 268435456 / 20000 = 13421, so width 13422 is refused.
    return width <= kMaxPixelCount / height;
}

namespace {
LargeBlockAdvice g_largeBlockAdvice = nullptr;
}

void SetLargeBlockAdvice(LargeBlockAdvice advice) { g_largeBlockAdvice = advice; }

std::uint8_t* AllocatePixelBytes(std::size_t bytes) {
    // malloc(0) may legitimately return null; an empty picture still gets a block.
    auto* block = static_cast<std::uint8_t*>(std::malloc(bytes == 0 ? 1 : bytes));
    if (block != nullptr && bytes >= kLargeBlockBytes && g_largeBlockAdvice != nullptr) {
        g_largeBlockAdvice(block, bytes);
    }
    return block;
}

PixelBlock ShrinkPixelBytes(PixelBlock block, std::size_t bytes) {
    // A block the system cannot shrink stays as it is: still valid, only larger.
    if (void* smaller = std::realloc(block.get(), bytes == 0 ? 1 : bytes)) {
        // A successful realloc has already disposed of the old block, so ownership is dropped
        // without freeing; reset alone would free it a second time.
        block.release();
        block.reset(static_cast<std::uint8_t*>(smaller));
    }
    return block;
}

PixelBlock AllocatePixels(std::int64_t width, std::int64_t height) {
    if (!PixelCountAllowed(width, height)) return nullptr;
    return PixelBlock(
        AllocatePixelBytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3));
}

// Rounds the row's bits up to whole 32-bit units, in 64 bits so that width * 24 cannot overflow:
// width 5 gives (120 + 31) / 32 = 4 units, or 16 bytes for 15 of pixels.
std::int32_t DibStride(std::int32_t width) {
    return static_cast<std::int32_t>(((static_cast<std::int64_t>(width) * 24 + 31) / 32) * 4);
}

bool SwapRedBlue(std::uint8_t* pixels, std::int32_t width, std::int32_t height) {
    if (pixels == nullptr) return false;
    // An empty picture counts as success; only a null block gives false.
    if (width <= 0 || height <= 0) return true;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    CopySwappingRedBlue(pixels, pixels, count);
    return true;
}

void SwapPixelOrder(std::uint8_t* pixels, std::int32_t width, std::int32_t height) {
    if (pixels == nullptr || width <= 0 || height <= 0) return;
    const std::size_t count = static_cast<std::size_t>(width);
    const std::size_t length = count * 3;
    std::int32_t top = 0;
    for (std::int32_t bottom = height - 1; top < bottom; ++top, --bottom) {
        ExchangeSwappingRedBlue(pixels + static_cast<std::size_t>(top) * length,
                                pixels + static_cast<std::size_t>(bottom) * length, count);
    }
    // An odd height leaves one row without a partner, which still needs its channels exchanged.
    // Height 5 ends the loop with top at 2, and 5 - 1 - 2 is 2; height 4 also ends at 2, but 4 - 1
    // - 2 is 1, so no row is left.
    if (top == height - 1 - top) {
        std::uint8_t* middle = pixels + static_cast<std::size_t>(top) * length;
        CopySwappingRedBlue(middle, middle, count);
    }
}

bool FlipRows(std::uint8_t* pixels, std::int32_t rowBytes, std::int32_t rows) {
    if (pixels == nullptr) return false;
    if (rowBytes < 0) return false;
    // One scratch row is enough to exchange two rows.
    PixelBlock scratch(static_cast<std::uint8_t*>(std::malloc(rowBytes == 0 ? 1 : rowBytes)));
    if (!scratch) return false;
    const std::size_t length = static_cast<std::size_t>(rowBytes);
    // Rows are exchanged from the outside in, so a middle row stays where it is, and with zero or
    // one row nothing moves.
    for (std::int32_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
        std::uint8_t* a = pixels + static_cast<std::size_t>(top) * length;
        std::uint8_t* b = pixels + static_cast<std::size_t>(bottom) * length;
        std::memcpy(scratch.get(), a, length);
        std::memcpy(a, b, length);
        std::memcpy(b, scratch.get(), length);
    }
    return true;
}

PixelBlock PadRowsToDword(const std::uint8_t* pixels, std::int32_t width, std::int32_t height,
                          std::int32_t& stride) {
    if (pixels == nullptr || width < 0 || height < 0) return nullptr;
    if (!PixelCountAllowed(width, height)) return nullptr;
    const std::int64_t rowStride = DibStride(width);
    const std::int64_t total = rowStride * height;
    // Padding bytes are zeroed so that the block's content is fully defined.
    PixelBlock padded(static_cast<std::uint8_t*>(std::calloc(total == 0 ? 1 : total, 1)));
    if (!padded) return nullptr;
    const std::size_t rowLength = static_cast<std::size_t>(width) * 3;
    for (std::int64_t r = 0; r < height; ++r) {
        // Only the pixel bytes are copied; the up to three bytes after them keep calloc's zeros.
        std::memcpy(padded.get() + r * rowStride, pixels + static_cast<std::size_t>(r) * rowLength,
                    rowLength);
    }
    // Set only on success, so after a null result the caller's stride is unchanged.
    stride = static_cast<std::int32_t>(rowStride);
    return padded;
}

// The row is placed by its index in a block of packed rows of this same width.
void CopyRgbRow(const std::uint8_t* source, std::int32_t width, std::uint8_t* destination, std::int32_t row) {
    if (width < 1) return;
    const std::size_t rowLength = static_cast<std::size_t>(width) * 3;
    std::memcpy(destination + static_cast<std::size_t>(row) * rowLength, source, rowLength);
}

void ExpandGrayRow(const std::uint8_t* source, std::int32_t width, std::uint8_t* destination,
                   std::int32_t row) {
    if (width < 1) return;
    std::uint8_t* out = destination + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * 3;
    // The same value goes to all three channels, so the result suits either channel order.
    for (std::int32_t i = 0; i < width; ++i, out += 3) {
        out[0] = source[i];
        out[1] = source[i];
        out[2] = source[i];
    }
}

} // namespace velmora

// The row work of the PNG reader: undoing a row's filter and turning
// unfiltered samples of any colour type and bit depth into B G R pixels,
// transparency composited over black.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

// What the row expansion needs to know about a picture.
struct PngPixelFormat {
    std::uint8_t colourType = 0; // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
    std::uint8_t depth = 8;      // bits per sample
    // Palette entries as B G R, already composited with their tRNS alpha;
    // indexes the palette does not have are black.
    std::array<std::uint8_t, 256 * 3> palette{};
    // The tRNS colour key of a grey (one sample) or RGB (three) picture.
    bool hasKey = false;
    std::array<std::uint16_t, 3> key{};
};

// Bits per pixel of a valid colour type and depth, 0 for an invalid pair.
unsigned PngBitsPerPixel(unsigned colourType, unsigned depth);

// Undoes `filter` on the `length` bytes of `in` into `out` (which may be
// `in` itself, or another block); `bytesPerPixel` is counted as the filters
// count it (at least 1), `prior` is the unfiltered row above, all zeros for
// a pass's first row. False for a filter type that does not exist.
bool UnfilterRow(unsigned filter, const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* prior,
                 std::size_t length, unsigned bytesPerPixel);

// Turns `width` pixels of an unfiltered row into 3-byte B G R pixels.
// 16-bit samples are rounded to 8 bits, (v * 255 + 32767) / 65535; alpha is
// composited over black after that, (c * a + 127) / 255; a pixel matching
// the colour key is black.
class PngRowExpander {
public:
    explicit PngRowExpander(const PngPixelFormat& format);
    void Expand(const std::uint8_t* row, std::uint32_t width, std::uint8_t* bgr) const;

private:
    const PngPixelFormat& format_;
    // Grey of 1 to 8 bits: the 8-bit level of each sample value, 0 for the key.
    std::array<std::uint8_t, 256> greyLevels_{};
};

} // namespace velmora

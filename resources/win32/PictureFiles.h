// Turns the generator's pictures (RGBA, rows top to bottom) into the picture
// files of Win32 resources: icon files holding several sizes, and the pixel
// rows of 24-bit bitmaps.
#pragma once

#include "uidata/DialogTemplate.h"

#include <cstdint>
#include <span>
#include <vector>

namespace velmora::winres {

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // width * height * 4 bytes, rows top to bottom
};

// An .ico file with one 32-bit image (alpha channel and AND mask) for each
// picture, in the given order; empty unless every picture is square, 1 to
// 256 pixels, with 4 bytes a pixel.
std::vector<std::uint8_t> IconFileBytes(std::span<const RgbaPicture> pictures);

// The picture laid over `background` in bitmap order (rows bottom to top,
// bytes blue, green, red, rows packed), as BmpCodec::Write takes it.
std::vector<std::uint8_t> BitmapOrderPixels(const RgbaPicture& picture, Rgb background);

} // namespace velmora::winres

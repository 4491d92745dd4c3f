// The pixel rows of a BMP file, turned into a block in decoder order (top
// row first, red, green, blue) or bitmap order, whatever order and pixel
// layout the file has.
#pragma once

#include "codecs/BmpHeader.h"
#include "codecs/InputFile.h"
#include "codecs/RgbImage.h"

#include <cstdint>

namespace velmora {

enum class BmpRowsResult {
    Complete,
    // A 24-bit file without row padding ended early: the pixels it did not
    // supply are black and the picture still counts as read.
    CutShort,
    // Indexed, 16- or 32-bit pixels, or a row's padding, could not be read.
    ReadError,
    NoMemory,
};

// Reads `header.height` rows of `header.width` pixels (both above 0) from
// the file's pixel data, which starts at the file's current position, into
// `block`, in `order`. `bytesRead` grows by the bytes the rows took in the
// file.
BmpRowsResult ReadBmpRows(InputFile& file, const BmpHeader& header, const BmpPalette& palette,
                          std::uint8_t* block, std::int64_t& bytesRead, PixelOrder order);

} // namespace velmora

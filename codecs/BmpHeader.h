// The headers and the palette of a BMP file: the 14-byte file header, an
// info header of any of the common sizes (the 12-byte OS/2 1.x core header,
// the 16- to 64-byte OS/2 2.x headers and the 40- to 124-byte Windows ones),
// the colour masks of bit-field pictures and the palette of indexed ones.
#pragma once

#include "codecs/CodecStatus.h"
#include "codecs/InputFile.h"

#include <array>
#include <cstdint>

namespace velmora {

// One colour channel of a direct-colour pixel: the bits `mask` selects,
// `shift` places above bit 0 and `bits` wide (a mask is one run of bits).
struct BmpChannel {
    std::uint32_t mask = 0;
    int shift = 0;
    int bits = 0;
};

struct BmpHeader {
    std::uint32_t offBits = 0;
    std::int32_t width = 0;
    // The number of rows (never negative once the header is accepted);
    // `topDown` tells that the file stores the top row first.
    std::int64_t height = 0;
    bool topDown = false;
    int bitCount = 0;
    std::uint32_t compression = 0;
    // 16- and 32-bit pixels: red, green, blue in that order.
    std::array<BmpChannel, 3> channels{};
    // Indexed pixels: entries the file declares and bytes per entry (3 in
    // the OS/2 1.x layout, 4 otherwise).
    std::uint64_t paletteEntries = 0;
    int paletteEntryBytes = 4;
};

// The colours of a palette as red, green, blue, 0 per 4-byte entry; entries
// the file did not supply are black.
using BmpPalette = std::array<std::uint8_t, 256 * 4>;

// Reads the headers up to the palette and checks that the picture is one
// the reader can decode. `bytesRead` counts the bytes consumed (only whole
// header fields while the file lasts). Returns Ok or why the picture is refused.
CodecStatus ReadBmpHeader(InputFile& file, BmpHeader& header, std::int64_t& bytesRead);

// Reads the palette an indexed picture declares, keeping its first 256
// entries. Returns Ok or why it cannot be read.
CodecStatus ReadBmpPalette(InputFile& file, const BmpHeader& header, BmpPalette& palette,
                           std::int64_t& bytesRead);

} // namespace velmora

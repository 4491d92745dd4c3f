/*
 * Takes PNG rows from filtered bytes to B G R pixels in two separate steps. UnfilterRow rebuilds a
 * row from its filtered bytes, the bytes already rebuilt to their left and the row above, so the
 * rows of a pass go through it top to bottom, each result serving as the next call's prior. A
 * PngRowExpander, set up for one picture format, then turns rebuilt rows into pixels; it changes
 * no state while doing so, so the order of its calls does not matter. PngBitsPerPixel decides
 * which colour type and depth pairs exist, and the expander does not check the pair again.
 */
#include "codecs/PngRows.h"

#include "codecs/ChannelSwap.h"
#include "codecs/OverBlack.h"

#include <cstdlib>
#include <cstring>

namespace velmora {

namespace {

// Adding half the divisor rounds to the nearest level: sample 255 gives (65025 + 32767) / 65535 =
// 1, where keeping only the high byte would give 0.
inline std::uint8_t Round16(unsigned high, unsigned low) {
    const unsigned value = high << 8 | low;
    return static_cast<std::uint8_t>((value * 255 + 32767) / 65535);
}

// Picks whichever of left (a), above (b) and upper left (c) lies nearest to a + b - c. The signed
// casts keep the differences from wrapping. Ties must go to a, then b, then c, or the rebuilt
// bytes would differ from what was encoded. With a = 10, b = 20, c = 12 the distances are 8, 2 and
// 6, so b is chosen.
inline unsigned Paeth(unsigned a, unsigned b, unsigned c) {
    const int pa = std::abs(static_cast<int>(b) - static_cast<int>(c));
    const int pb = std::abs(static_cast<int>(a) - static_cast<int>(c));
    const int pc = std::abs(static_cast<int>(a) + static_cast<int>(b) - 2 * static_cast<int>(c));
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// Average and Paeth for whole pixels of `Bytes` bytes: the left pixel stays
// in registers, which is most of these filters' cost on RGB and RGBA rows.
template <unsigned Bytes>
void UnaveragePixels(const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* prior,
                     std::size_t length) {
    unsigned left[Bytes];
    // The first pixel has no left neighbour, which counts as zero, leaving half of the byte above.
    // A full pixel is read here without looking at length, so the caller has to make sure there is
    // one.
    for (unsigned k = 0; k < Bytes; ++k) {
        left[k] = static_cast<std::uint8_t>(in[k] + (prior[k] >> 1));
        out[k] = static_cast<std::uint8_t>(left[k]);
    }
    for (std::size_t i = Bytes; i + Bytes <= length; i += Bytes) {
        for (unsigned k = 0; k < Bytes; ++k) {
            // The sum is halved before it is cut to 8 bits, so its ninth bit counts: left 200 and
            // above 100 give 150, and a filtered byte of 150 then makes 300, stored as 44.
            left[k] = static_cast<std::uint8_t>(in[i + k] + ((left[k] + prior[i + k]) >> 1));
            out[i + k] = static_cast<std::uint8_t>(left[k]);
        }
    }
}

template <unsigned Bytes>
void UnpaethPixels(const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* prior, std::size_t length) {
    unsigned left[Bytes];
    unsigned upLeft[Bytes];
    // With left and upper left both zero, Paeth always chooses the byte above, so the first pixel
    // needs only an addition.
    for (unsigned k = 0; k < Bytes; ++k) {
        left[k] = static_cast<std::uint8_t>(in[k] + prior[k]);
        out[k] = static_cast<std::uint8_t>(left[k]);
        upLeft[k] = prior[k];
    }
    for (std::size_t i = Bytes; i + Bytes <= length; i += Bytes) {
        for (unsigned k = 0; k < Bytes; ++k) {
            const unsigned up = prior[i + k];
            left[k] = static_cast<std::uint8_t>(in[i + k] + Paeth(left[k], up, upLeft[k]));
            out[i + k] = static_cast<std::uint8_t>(left[k]);
            // This byte of the row above is the upper left neighbour of the next pixel, so it is
            // handed on only after Paeth has used the old one.
            upLeft[k] = up;
        }
    }
}

} // namespace

// The result is samples per pixel times depth, so 16-bit RGBA gives 64, while a palette picture
// counts one index per pixel.
unsigned PngBitsPerPixel(unsigned colourType, unsigned depth) {
    switch (colourType) {
    case 0:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 ? depth : 0;
    case 2:
        return depth == 8 || depth == 16 ? 3 * depth : 0;
    case 3:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 ? depth : 0;
    case 4:
        return depth == 8 || depth == 16 ? 2 * depth : 0;
    case 6:
        return depth == 8 || depth == 16 ? 4 * depth : 0;
    default:
        return 0;
    }
}

// Working in place is possible because each filtered byte is read before its position is written,
// and left neighbours are taken from out, where they are already rebuilt. Filters 0 and 1 do not
// read prior.
bool UnfilterRow(unsigned filter, const std::uint8_t* in, std::uint8_t* out, const std::uint8_t* prior,
                 std::size_t length, unsigned bytesPerPixel) {
    const std::size_t bpp = bytesPerPixel;
    // A row of several-byte pixels always holds a whole number of them.
    const bool wholePixels = length >= bpp && (bpp == 3 || bpp == 4);
    switch (filter) {
    case 0:
        if (out != in) std::memcpy(out, in, length);
        return true;
    case 1:
        // The first pixel has nothing to its left and is copied as it is; the second bound covers
        // a row shorter than one pixel.
        for (std::size_t i = 0; i < bpp && i < length; ++i) out[i] = in[i];
        for (std::size_t i = bpp; i < length; ++i) out[i] = static_cast<std::uint8_t>(in[i] + out[i - bpp]);
        return true;
    case 2:
        for (std::size_t i = 0; i < length; ++i) out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
        return true;
    case 3:
        if (wholePixels) {
            if (bpp == 3)
                UnaveragePixels<3>(in, out, prior, length);
            else
                UnaveragePixels<4>(in, out, prior, length);
            return true;
        }
        for (std::size_t i = 0; i < bpp && i < length; ++i)
            out[i] = static_cast<std::uint8_t>(in[i] + (prior[i] >> 1));
        for (std::size_t i = bpp; i < length; ++i)
            out[i] = static_cast<std::uint8_t>(in[i] + ((out[i - bpp] + prior[i]) >> 1));
        return true;
    case 4:
        if (wholePixels) {
            if (bpp == 3)
                UnpaethPixels<3>(in, out, prior, length);
            else
                UnpaethPixels<4>(in, out, prior, length);
            return true;
        }
        for (std::size_t i = 0; i < bpp && i < length; ++i)
            out[i] = static_cast<std::uint8_t>(in[i] + prior[i]);
        for (std::size_t i = bpp; i < length; ++i)
            out[i] = static_cast<std::uint8_t>(in[i] + Paeth(out[i - bpp], prior[i], prior[i - bpp]));
        return true;
    default:
        return false;
    }
}

// The format is kept by reference and has to outlive the expander. The grey table is worked out
// here once, so a later change to the format's key or depth would not reach it.
PngRowExpander::PngRowExpander(const PngPixelFormat& format) : format_(format) {
    if (format.colourType != 0 || format.depth > 8) return;
    const unsigned levels = 1u << format.depth;
    for (unsigned value = 0; value < levels; ++value) {
        const bool keyed = format.hasKey && value == format.key[0];
        // The division is exact at every depth of 1, 2, 4 or 8 bits: at depth 2, value 2 becomes 2
        // * 255 / 3 = 170.
        greyLevels_[value] = keyed ? 0 : static_cast<std::uint8_t>(value * 255 / (levels - 1));
    }
}

// Writes width * 3 bytes to bgr; a colour type outside the cases leaves it untouched.
void PngRowExpander::Expand(const std::uint8_t* row, std::uint32_t width, std::uint8_t* bgr) const {
    const PngPixelFormat& f = format_;
    const bool sixteen = f.depth == 16;
    switch (f.colourType) {
    case 0:
        if (!sixteen) {
            const unsigned depth = f.depth;
            const unsigned mask = (1u << depth) - 1;
            for (std::uint32_t x = 0; x < width; ++x, bgr += 3) {
                const std::size_t bit = static_cast<std::size_t>(x) * depth;
                // Samples are packed from the high bit down. At depth 2, pixel 5 starts at bit 10,
                // which is byte 1, bit 2, so the shift is 8 - 2 - 2 = 4.
                const unsigned value = (row[bit >> 3] >> (8 - depth - (bit & 7))) & mask;
                bgr[0] = bgr[1] = bgr[2] = greyLevels_[value];
            }
        } else {
            for (std::uint32_t x = 0; x < width; ++x, row += 2, bgr += 3) {
                // The key is compared with the full 16-bit sample, since neighbouring values that
                // round to the same 8-bit level must not become black too.
                const bool keyed = f.hasKey && (row[0] << 8 | row[1]) == f.key[0];
                bgr[0] = bgr[1] = bgr[2] = keyed ? 0 : Round16(row[0], row[1]);
            }
        }
        return;
    case 2:
        if (!sixteen && !f.hasKey) {
            CopySwappingRedBlue(row, bgr, width);
        } else if (!sixteen) {
            for (std::uint32_t x = 0; x < width; ++x, row += 3, bgr += 3) {
                // Only a pixel matching in all three samples is keyed out; one that differs in a
                // single sample keeps its colour.
                const bool keyed = row[0] == f.key[0] && row[1] == f.key[1] && row[2] == f.key[2];
                bgr[0] = keyed ? 0 : row[2];
                bgr[1] = keyed ? 0 : row[1];
                bgr[2] = keyed ? 0 : row[0];
            }
        } else {
            for (std::uint32_t x = 0; x < width; ++x, row += 6, bgr += 3) {
                const bool keyed = f.hasKey && (row[0] << 8 | row[1]) == f.key[0] &&
                                   (row[2] << 8 | row[3]) == f.key[1] && (row[4] << 8 | row[5]) == f.key[2];
                bgr[0] = keyed ? 0 : Round16(row[4], row[5]);
                bgr[1] = keyed ? 0 : Round16(row[2], row[3]);
                bgr[2] = keyed ? 0 : Round16(row[0], row[1]);
            }
        }
        return;
    case 3: {
        const unsigned depth = f.depth;
        const unsigned mask = (1u << depth) - 1;
        for (std::uint32_t x = 0; x < width; ++x, bgr += 3) {
            const std::size_t bit = static_cast<std::size_t>(x) * depth;
            const unsigned index = (row[bit >> 3] >> (8 - depth - (bit & 7))) & mask;
            // An index has at most 8 bits, so it stays within the 256 entries, and their bytes are
            // already in output order.
            const std::uint8_t* entry = &f.palette[index * 3];
            bgr[0] = entry[0];
            bgr[1] = entry[1];
            bgr[2] = entry[2];
        }
        return;
    }
    case 4:
        for (std::uint32_t x = 0; x < width; ++x, bgr += 3) {
            unsigned grey, alpha;
            if (sixteen) {
                grey = Round16(row[0], row[1]);
                alpha = Round16(row[2], row[3]);
                row += 4;
            } else {
                grey = row[0];
                alpha = row[1];
                row += 2;
            }
            bgr[0] = bgr[1] = bgr[2] = OverBlack(grey, alpha);
        }
        return;
    case 6:
        for (std::uint32_t x = 0; x < width; ++x, bgr += 3) {
            unsigned r, g, b, alpha;
            if (sixteen) {
                r = Round16(row[0], row[1]);
                g = Round16(row[2], row[3]);
                b = Round16(row[4], row[5]);
                alpha = Round16(row[6], row[7]);
                row += 8;
            } else {
                r = row[0];
                g = row[1];
                b = row[2];
                alpha = row[3];
                row += 4;
            }
            // The file's order is red, green, blue, alpha, so the colours are written in reverse
            // and alpha is used up here.
            bgr[0] = OverBlack(b, alpha);
            bgr[1] = OverBlack(g, alpha);
            bgr[2] = OverBlack(r, alpha);
        }
        return;
    default:
        return;
    }
}

} // namespace velmora

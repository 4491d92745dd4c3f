// The PNG reader on small pictures made here: the picture data's layouts
// (filters, interlacing, animation) and files that must be refused with
// their reason, including every cut-off prefix of a good file.
#include "codecs/PngFile.h"
#include "codecs/PictureReader.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Chunk(Bytes& png, const char* type, const Bytes& data) {
    Put32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32(png, static_cast<std::uint32_t>(crc32(0, png.data() + typeAt, static_cast<uInt>(data.size() + 4))));
}

Bytes Header(std::uint32_t width, std::uint32_t height, int depth, int colourType, int interlace = 0) {
    Bytes data;
    Put32(data, width);
    Put32(data, height);
    data.insert(data.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType), 0, 0,
                             static_cast<std::uint8_t>(interlace)});
    return data;
}

Bytes Deflate(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    compress(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    out.resize(size);
    return out;
}

// A PNG file: signature, IHDR, the `extra` chunks, the filtered rows
// (`raw`, filter bytes included) in one IDAT, IEND.
struct PngParts {
    Bytes header;
    std::vector<std::pair<std::string, Bytes>> before; // chunks between IHDR and IDAT
    Bytes raw;
};

Bytes MakePng(const PngParts& parts) {
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Chunk(png, "IHDR", parts.header);
    for (const auto& [type, data] : parts.before) Chunk(png, type.c_str(), data);
    Chunk(png, "IDAT", Deflate(parts.raw));
    Chunk(png, "IEND", {});
    return png;
}

DecodedPicture Decode(Bytes bytes) { return DecodePng(bytes.data(), bytes.size()); }

// A 2 x 2 RGB picture: top row red, green; bottom row blue, white.
const Bytes kRgbRows = {0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255};
// The same in bitmap order: bottom row first, B G R.
const Bytes kRgbBitmap = {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0};

Bytes PixelsOf(const DecodedPicture& decoded) {
    const std::size_t size = static_cast<std::size_t>(decoded.image.width) * decoded.image.height * 3;
    return Bytes(decoded.image.pixels.get(), decoded.image.pixels.get() + size);
}

TEST(PngFileTest, LayoutsOfThePictureDataGiveTheSamePixels) {
    // Row 2 uses Sub (1): blue, then white as the difference from blue.
    const Bytes subRows = {0, 255, 0, 0, 0, 255, 0, 1, 0, 0, 255, 255, 255, 0};
    // Up (2) on row 2: differences from red, green.
    const Bytes upRows = {0, 255, 0, 0, 0, 255, 0, 2, 1, 0, 255, 255, 0, 255};
    // Adam7: 2 x 2 gives pass 1 (pixel 0,0), pass 6 (pixel 1,0), pass 7 (row 1).
    const Bytes interlacedRows = {0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255};
    // An animated PNG: the IDAT picture is the default one; frame chunks
    // (fcTL, fdAT) are skipped.
    Bytes animation =
        MakePng({Header(2, 2, 8, 2), {{"acTL", Bytes(8, 0)}, {"fcTL", Bytes(26, 0)}}, kRgbRows});
    Bytes frame;
    Chunk(frame, "fdAT", Bytes(20, 7));
    animation.insert(animation.end() - 12, frame.begin(), frame.end());
    // Palette with tRNS: entry 1 half transparent over black.
    const Bytes paletteRows = {0, 0x40, 0, 0xC0};
    const struct {
        const char* name;
        Bytes file;
        Bytes bitmap;
    } cases[] = {
        {"filter None", MakePng({Header(2, 2, 8, 2), {}, kRgbRows}), kRgbBitmap},
        {"filter Sub", MakePng({Header(2, 2, 8, 2), {}, subRows}), kRgbBitmap},
        {"filter Up", MakePng({Header(2, 2, 8, 2), {}, upRows}), kRgbBitmap},
        {"interlaced", MakePng({Header(2, 2, 8, 2, 1), {}, interlacedRows}), kRgbBitmap},
        {"animated", animation, kRgbBitmap},
        {"palette, 2 bits, tRNS",
         MakePng(
             {Header(2, 2, 2, 3), {{"PLTE", {10, 20, 30, 200, 100, 50}}, {"tRNS", {255, 128}}}, paletteRows}),
         // Top row indexes 1, 0; bottom row 3 (beyond the palette: black), 0.
         {0, 0, 0, 30, 20, 10, 25, 50, 100, 30, 20, 10}},
    };
    for (const auto& c : cases) {
        const DecodedPicture decoded = Decode(c.file);
        ASSERT_EQ(decoded.outcome, CodecOutcome::Ok) << c.name;
        EXPECT_EQ(decoded.image.width, 2) << c.name;
        EXPECT_EQ(decoded.image.height, 2) << c.name;
        EXPECT_EQ(PixelsOf(decoded), c.bitmap) << c.name;
    }
}

TEST(PngFileTest, DamagedAndHostileFilesAreRefusedWithTheirReason) {
    const Bytes good = MakePng({Header(2, 2, 8, 2), {}, kRgbRows});
    Bytes badCrc = good;
    badCrc[8 + 8 + 13 + 1] ^= 1; // a byte of IHDR's CRC
    Bytes badSignature = good;
    badSignature[4] = '\n';
    const Bytes noPalette = MakePng({Header(2, 2, 8, 3), {}, {0, 0, 0, 0, 0, 0}});
    const Bytes unknownCritical = MakePng({Header(2, 2, 8, 2), {{"ZZZZ", {1}}}, kRgbRows});
    const Bytes badFilter = MakePng({Header(2, 2, 8, 2), {}, {5, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6}});
    const Bytes shortData = MakePng({Header(2, 2, 8, 2), {}, Bytes(kRgbRows.begin(), kRgbRows.end() - 1)});
    const Bytes longData = MakePng({Header(2, 2, 8, 2), {}, Bytes(15, 0)});
    // Beyond the pixel cap: refused from the header, before any allocation.
    const Bytes huge = MakePng({Header(70000, 70000, 8, 2), {}, {0}});
    const Bytes zeroWidth = MakePng({Header(0, 2, 8, 2), {}, {0}});
    const Bytes badDepth = MakePng({Header(2, 2, 4, 2), {}, kRgbRows});
    Bytes withoutEnd = good;
    withoutEnd.resize(good.size() - 12);
    const struct {
        const char* name;
        Bytes file;
        CodecOutcome failure;
    } cases[] = {
        {"chunk CRC", badCrc, CodecOutcome::Corrupt},
        {"signature", badSignature, CodecOutcome::NotAPicture},
        {"empty", Bytes{}, CodecOutcome::NotAPicture},
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, CodecOutcome::NotAPicture},
        {"palette picture without PLTE", noPalette, CodecOutcome::Corrupt},
        {"unknown critical chunk", unknownCritical, CodecOutcome::Unsupported},
        {"filter type 5", badFilter, CodecOutcome::Corrupt},
        {"picture data too short", shortData, CodecOutcome::Truncated},
        {"picture data too long", longData, CodecOutcome::Corrupt},
        {"70000 x 70000", huge, CodecOutcome::TooLarge},
        {"zero width", zeroWidth, CodecOutcome::Corrupt},
        {"RGB of 4 bits", badDepth, CodecOutcome::Corrupt},
        {"no IEND", withoutEnd, CodecOutcome::Truncated},
    };
    for (const auto& c : cases) {
        const DecodedPicture decoded = Decode(c.file);
        EXPECT_EQ(decoded.outcome, c.failure) << c.name;
        EXPECT_FALSE(decoded.image.pixels) << c.name;
    }
    // Every cut-off prefix of a good file is refused.
    for (std::size_t size = 0; size < good.size(); ++size) {
        const DecodedPicture decoded = Decode(Bytes(good.begin(), good.begin() + size));
        EXPECT_NE(decoded.outcome, CodecOutcome::Ok) << size << " bytes";
    }
}

// Rows of 16-bit samples and interlaced rows inflate to far more than the
// picture (8 bytes a pixel for 16-bit RGBA against its 3): they are read a
// row at a time, so no block the read asks for comes near their size.
std::size_t g_largestBlock = 0;
void RecordBlock(void*, std::size_t bytes) { g_largestBlock = std::max(g_largestBlock, bytes); }

TEST(PngFileTest, WideAndInterlacedRowsNeedNoBlockMuchLargerThanThePicture) {
    // Big enough that the picture itself is a large block (kLargeBlockBytes).
    const std::uint32_t width = 1500, height = 1000;
    const std::size_t picture = std::size_t{width} * height * 3;
    const struct {
        const char* name;
        int depth, colourType, interlace;
        unsigned bytesPerPixel;
    } cases[] = {
        {"16-bit RGBA", 16, 6, 0, 8},
        {"16-bit RGB", 16, 2, 0, 6},
        {"8-bit RGBA interlaced", 8, 6, 1, 4},
    };
    for (const auto& c : cases) {
        // Every sample at its top value, filter None; interlaced passes
        // together hold one row per pass row, each with its filter byte.
        Bytes raw;
        if (c.interlace == 0) {
            for (std::uint32_t y = 0; y < height; ++y) {
                raw.push_back(0);
                raw.insert(raw.end(), std::size_t{width} * c.bytesPerPixel, 0xFF);
            }
        } else {
            const std::uint32_t adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                               {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
            for (const auto& pass : adam7) {
                const std::uint32_t passWidth = (width - pass[0] + pass[2] - 1) / pass[2];
                const std::uint32_t passHeight = (height - pass[1] + pass[3] - 1) / pass[3];
                for (std::uint32_t y = 0; y < passHeight; ++y) {
                    raw.push_back(0);
                    raw.insert(raw.end(), std::size_t{passWidth} * c.bytesPerPixel, 0xFF);
                }
            }
        }
        const Bytes file = MakePng({Header(width, height, c.depth, c.colourType, c.interlace), {}, raw});
        g_largestBlock = 0;
        SetLargeBlockAdvice(RecordBlock);
        const DecodedPicture decoded = Decode(file);
        SetLargeBlockAdvice(nullptr);
        ASSERT_EQ(decoded.outcome, CodecOutcome::Ok) << c.name;
        EXPECT_LE(g_largestBlock, picture + picture / 2) << c.name;
        EXPECT_EQ(PixelsOf(decoded), Bytes(picture, 0xFF)) << c.name;
    }
}

TEST(PngFileTest, RowsReadOneAtATimeStillRefuseDamagedData) {
    // 2 x 2 interlaced (read a row at a time): pass 1, pass 6, pass 7.
    const Bytes rows = {0, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255};
    Bytes badChecksum = MakePng({Header(2, 2, 8, 2, 1), {}, rows});
    // The Adler-32 sum ends the IDAT data, 12 bytes (IEND) and 4 (CRC) before the end.
    badChecksum[badChecksum.size() - 17] ^= 1;
    {
        // Keep the chunk's CRC right, so that only the data's own sum is wrong.
        const std::size_t idat = 8 + 25 + 4;
        const std::uint32_t length = static_cast<std::uint32_t>(badChecksum[idat - 4]) << 24 |
                                     badChecksum[idat - 3] << 16 | badChecksum[idat - 2] << 8 |
                                     badChecksum[idat - 1];
        const uLong crc = crc32(0, badChecksum.data() + idat, length + 4);
        for (int i = 0; i < 4; ++i)
            badChecksum[idat + 4 + length + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
    Bytes extra = rows;
    extra.insert(extra.end(), {0, 1, 2, 3, 4, 5, 6});
    const struct {
        const char* name;
        Bytes file;
        CodecOutcome outcome;
    } cases[] = {
        {"a row missing", MakePng({Header(2, 2, 8, 2, 1), {}, Bytes(rows.begin(), rows.end() - 7)}),
         CodecOutcome::Truncated},
        {"data beyond the last row", MakePng({Header(2, 2, 8, 2, 1), {}, extra}), CodecOutcome::Corrupt},
        {"a wrong checksum", badChecksum, CodecOutcome::Corrupt},
        {"a bad filter",
         MakePng({Header(2, 2, 8, 2, 1), {}, Bytes{9, 255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255}}),
         CodecOutcome::Corrupt},
    };
    for (const auto& c : cases) EXPECT_EQ(Decode(c.file).outcome, c.outcome) << c.name;
}

TEST(PngFileTest, ReadPictureNamesTheFileInItsMessage) {
    fakes::TempDir dir;
    const Bytes good = MakePng({Header(2, 2, 8, 2), {}, kRgbRows});
    dir.Write("cut.PNG", std::string(good.begin(), good.begin() + 40));
    const PictureRead read = ReadPicture(dir.File("cut.PNG"));
    EXPECT_FALSE(read.Succeeded());
    EXPECT_EQ(read.status.Outcome(), CodecOutcome::Truncated);
    EXPECT_EQ(read.notices, Notices{{"PNG :\nCan't read " + dir.File("cut.PNG") +
                                     "\nThe file ends before the picture does.\n"}});
}

} // namespace
} // namespace velmora

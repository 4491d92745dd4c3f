/*
 * Tests reading and writing of BMP files against files built byte by byte in a temporary folder.
 * The read tests go through one fixture, which reads each file in both pixel orders and checks
 * rules common to all reads: no file left open, a block exactly when the status is OK, and a
 * notice only on failure. The tests then compare status, size, byte count and pixels with values
 * worked out by hand or made along with the file. The write tests check the exact bytes, the round
 * trip, and what is left in the folder after a failure or a replacement.
 */
#include "codecs/BmpCodec.h"
#include "tests/codecs/CodecTestHelpers.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace velmora {
namespace {

using fakes::OpenDescriptorCount;
using fixtures::BmpLayout;
using fixtures::Le16;
using fixtures::Le32;
using fixtures::MakeBmp;
using testing::Pixels;
using testing::Repeat;
using Bytes = std::vector<std::uint8_t>;

// Gathers the parts of one read that the tests compare. It owns the pixels, and the block is null
// whenever the status is a failure.
struct ReadResult {
    PixelBlock block;
    std::int32_t width = -7;
    std::int32_t height = -7;
    CodecStatus status;
    std::int64_t bytesRead = 0;
};

// Tests should read through ReadBytes or ReadPath and not call the codec directly, since the
// checks common to every read are made there.
class BmpReadTest : public ::testing::Test {
protected:
    // Reuses one file name, so each call replaces the picture of the call before. Tests can
    // therefore run a whole table of cases in one folder.
    ReadResult ReadBytes(const std::string& bytes) {
        dir_.Write("picture.bmp", bytes);
        return ReadPath(dir_.File("picture.bmp"));
    }
    ReadResult ReadPath(const std::string& path) {
        // Taken before the first read and compared after the second, so one comparison covers both
        // pixel orders, on failing paths too.
        const int openBefore = OpenDescriptorCount();
        BmpCodec codec;
        PictureRead read = codec.Read(path, {PixelOrder::Decoder});
        // Only the pixels are moved out; the notices in the read are still needed below.
        ReadResult result{std::move(read.image.pixels), read.image.width, read.image.height, read.status,
                          codec.bytesRead};
        ExpectTheSameInBitmapOrder(path, result);
        EXPECT_EQ(OpenDescriptorCount(), openBefore) << "file left open";
        EXPECT_EQ(result.block != nullptr, result.status.IsOk());
        // A failure is shown, as its text alone; a picture read shows nothing.
        const Notices shown = result.status.IsOk() ? Notices{} : Notices{Notice(result.status.Text())};
        EXPECT_EQ(read.notices, shown);
        if (!result.block) {
            // A failed read must not pass on the size it found in the header, so both values have
            // to be 0.
            EXPECT_EQ(std::pair(result.width, result.height), std::pair(0, 0));
        }
        return result;
    }
    // Every read is made again in bitmap order, which must give the same
    // picture turned over, with the same outcome and bytes read.
    static void ExpectTheSameInBitmapOrder(const std::string& path, const ReadResult& result) {
        BmpCodec codec;
        const PictureRead read = codec.Read(path, {PixelOrder::Bitmap});
        const PixelBlock& block = read.image.pixels;
        const std::int32_t width = read.image.width, height = read.image.height;
        EXPECT_EQ(read.status.Outcome(), result.status.Outcome());
        EXPECT_EQ(read.status.Text(), result.status.Text());
        EXPECT_EQ(codec.bytesRead, result.bytesRead);
        ASSERT_EQ(block != nullptr, result.block != nullptr);
        ASSERT_EQ(width, result.width);
        ASSERT_EQ(height, result.height);
        // Both reads failed alike, as checked above, so there are no pixels to compare.
        if (!block) return;
        // Works on a copy, so the caller's result stays in decoder order for the test itself.
        Bytes turned = Pixels(result.block.get(), width, height);
        SwapPixelOrder(turned.data(), width, height);
        EXPECT_EQ(Pixels(block.get(), width, height), turned) << "bitmap order";
    }
    fakes::TempDir dir_;
};

// Takes pixel data exactly as it lies in the file: bottom row first, blue before green before red,
// each row already padded to a multiple of 4 bytes. The other fields keep the layout's defaults,
// and tests change them afterwards to spoil a single property.
BmpLayout TwentyFourBit(std::int32_t width, std::int32_t height, const std::string& pixelData) {
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.pixelData = pixelData;
    return layout;
}

// Entry i is stored as blue i, green i + 1, red i + 2 and a zero byte, so entry 128 must read as
// red 130, green 129, blue 128. The three differ on purpose: swapped channels would show. Values
// past 255 wrap, so entry 255 has red 1.
std::string GrayPalette(int entries) {
    std::string palette;
    for (int i = 0; i < entries; ++i) {
        palette += {static_cast<char>(i), static_cast<char>(i + 1), static_cast<char>(i + 2), '\0'};
    }
    return palette;
}

// Each file is broken in one chosen way and has to give an exact text and outcome. The texts are
// close to each other: a file that ends in the headers, masks or palette gives "Read Error!",
// while one that ends in the pixels gives "Read Error" without the mark.
TEST_F(BmpReadTest, FailuresGiveTheirStatusAndNoBlock) {
    // Compression 1 on 8-bit pixels is the usual run-length coding.
    BmpLayout rle = TwentyFourBit(2, 2, std::string(16, '\0'));
    rle.bitCount = 8;
    rle.compression = 1;
    // Makes a 2x2 picture with the given bit count and compression. The data is 16 zero bytes, and
    // the cases built from it must be refused for their header, not for missing pixels.
    auto withBits = [](unsigned bitCount, std::uint32_t compression) {
        BmpLayout layout = TwentyFourBit(2, 2, std::string(16, '\0'));
        layout.bitCount = bitCount;
        layout.compression = compression;
        return layout;
    };
    // An OS/2 2.x header (64 bytes) whose compression 4 is run-length coded 24-bit pixels.
    std::string os2Rle24 = "BM" + Le32(0) + Le32(0) + Le32(78) + Le32(64) + Le32(1) + Le32(1) + Le16(1) +
                           Le16(24) + Le32(4) + std::string(44, '\0') + std::string(4, '\0');
    // Bit fields whose green mask has a hole.
    BmpLayout holeInMask = withBits(16, 3);
    // The masks go into the gap between header and pixels. 0x05E0 has bit 10 and bits 8 to 5 set
    // but not bit 9, so green is not one unbroken run.
    holeInMask.gap = Le32(0xF800) + Le32(0x05E0) + Le32(0x001F);
    BmpLayout maskBeyondPixel = withBits(16, 3);
    // 0x1F0000 covers bits 16 to 20, which a 16-bit pixel does not have.
    maskBeyondPixel.gap = Le32(0x1F0000) + Le32(0x07E0) + Le32(0x001F);
    BmpLayout masksCut = withBits(32, 3);
    masksCut.pixelData.clear();
    // Only 6 of the 12 mask bytes are there. The pixel data is emptied first, since otherwise its
    // bytes would follow and be taken for the rest of the masks.
    masksCut.gap = Le32(0xFF0000) + "ab";
    std::string headerSize8 = MakeBmp(TwentyFourBit(1, 1, std::string(4, '\0')));
    // Offset 14 holds the info header's size, right after the 14-byte file header. 8 is below the
    // smallest known header of 12 bytes.
    headerSize8.replace(14, 4, Le32(8));
    std::string headerBeyondFile = headerSize8;
    // The claimed size is nearly 4 GiB in a file of 58 bytes; it must end as a short file.
    headerBeyondFile.replace(14, 4, Le32(0xFFFFFF00));
    BmpLayout sixteenBitCut = withBits(16, 0);
    // A row of two 16-bit pixels takes 4 bytes, so two rows need 8 and the last 2 are missing.
    sixteenBitCut.pixelData = std::string(6, 'x');
    BmpLayout shortPalette;
    shortPalette.bitCount = 8;
    shortPalette.width = shortPalette.height = 1;
    // 255 whole entries and 2 bytes of the last: 1022 of the 1024 bytes that 256 entries need.
    shortPalette.palette = GrayPalette(255) + "ab";
    BmpLayout hugePalette = shortPalette;
    // The palette is still the short one, yet the outcome must be TooLarge and not Truncated, so
    // the count has to be judged before the entries are read.
    hugePalette.colorsUsed = 100000;
    BmpLayout lowOffset = TwentyFourBit(1, 1, std::string(4, '\0'));
    // The two headers take 14 + 40 = 54 bytes, so pixels cannot begin at 50.
    lowOffset.offBits = 50;
    BmpLayout offsetInsidePalette;
    offsetInsidePalette.bitCount = 8;
    offsetInsidePalette.colorsUsed = 16;
    offsetInsidePalette.palette = GrayPalette(16);
    // 16 entries of 4 bytes end at 54 + 64 = 118, while this offset is 114 and would make the last
    // entry part of the pixels.
    offsetInsidePalette.offBits = 54 + 60;
    // 20000 x 20000 is 400 million pixels. There is no pixel data at all, so the answer "too
    // large" shows that the size is checked before the pixels are read.
    BmpLayout huge = TwentyFourBit(20000, 20000, "");
    BmpLayout indexedCut;
    indexedCut.bitCount = 8;
    indexedCut.width = 4;
    indexedCut.height = 2;
    indexedCut.palette = GrayPalette(256);
    indexedCut.pixelData =
        "abcd"
        "ab";
    // The second row's padding is missing.
    BmpLayout paddingCut =
        TwentyFourBit(2, 2, std::string(6, 'x') + std::string(2, '\0') + std::string(6, 'y'));

    // A good file of 58 bytes to cut. 20 bytes end in the middle of the width field, and 50 bytes
    // end just before the last header field.
    const std::string full = MakeBmp(TwentyFourBit(1, 1, std::string(4, '\0')));
    const struct {
        const char* name;
        std::string bytes;
        const char* status;
        CodecOutcome outcome;
    } cases[] = {
        {"empty file", "", "Read Error!", CodecOutcome::Truncated},
        {"one byte", "B", "Read Error!", CodecOutcome::Truncated},
        {"GIF signature", "GIF89a", "Not a valid BMP File", CodecOutcome::NotAPicture},
        {"two wrong bytes", "MB", "Not a valid BMP File", CodecOutcome::NotAPicture},
        {"header cut inside a field", full.substr(0, 20), "Read Error!", CodecOutcome::Truncated},
        {"header cut before the last field", full.substr(0, 50), "Read Error!", CodecOutcome::Truncated},
        {"run-length encoded", MakeBmp(rle), "This is a compressed file.", CodecOutcome::Unsupported},
        {"4-bit run-length encoded", MakeBmp(withBits(4, 2)), "This is a compressed file.",
         CodecOutcome::Unsupported},
        {"OS/2 24-bit run-length encoded", os2Rle24, "This is a compressed file.", CodecOutcome::Unsupported},
        {"JPEG inside", MakeBmp(withBits(0, 4)), "This is a compressed file.", CodecOutcome::Unsupported},
        {"PNG inside", MakeBmp(withBits(0, 5)), "This is a compressed file.", CodecOutcome::Unsupported},
        {"unknown compression", MakeBmp(withBits(24, 7)), "This is a compressed file.",
         CodecOutcome::Unsupported},
        {"0 bits per pixel", MakeBmp(withBits(0, 0)), "Unsupported bits per pixel.",
         CodecOutcome::Unsupported},
        {"12 bits per pixel", MakeBmp(withBits(12, 0)), "Unsupported bits per pixel.",
         CodecOutcome::Unsupported},
        {"64 bits per pixel", MakeBmp(withBits(64, 0)), "Unsupported bits per pixel.",
         CodecOutcome::Unsupported},
        {"bit fields on 8-bit pixels", MakeBmp(withBits(8, 3)), "Unsupported bits per pixel.",
         CodecOutcome::Unsupported},
        {"bit fields on 24-bit pixels", MakeBmp(withBits(24, 3)), "Unsupported bits per pixel.",
         CodecOutcome::Unsupported},
        {"mask with a hole", MakeBmp(holeInMask), "Unsupported bits per pixel.", CodecOutcome::Unsupported},
        {"mask beyond the pixel", MakeBmp(maskBeyondPixel), "Unsupported bits per pixel.",
         CodecOutcome::Unsupported},
        {"masks cut short", MakeBmp(masksCut), "Read Error!", CodecOutcome::Truncated},
        {"8-byte info header", headerSize8, "Not a valid BMP File", CodecOutcome::NotAPicture},
        {"info header longer than the file", headerBeyondFile, "Read Error!", CodecOutcome::Truncated},
        {"palette cut short", MakeBmp(shortPalette), "Read Error!", CodecOutcome::Truncated},
        {"palette count beyond reason", MakeBmp(hugePalette), "Out of memory", CodecOutcome::TooLarge},
        {"bfOffBits inside the headers", MakeBmp(lowOffset), "Corrupt palette", CodecOutcome::Corrupt},
        {"bfOffBits inside the palette", MakeBmp(offsetInsidePalette), "Corrupt palette",
         CodecOutcome::Corrupt},
        {"negative width", MakeBmp(TwentyFourBit(-1, 1, std::string(4, '\0'))), "Memory alloc Failed",
         CodecOutcome::OutOfMemory},
        {"height -2^31", MakeBmp(TwentyFourBit(1, INT32_MIN, std::string(4, '\0'))), "Picture too large",
         CodecOutcome::TooLarge},
        {"400 megapixels", MakeBmp(huge), "Picture too large", CodecOutcome::TooLarge},
        {"8-bit pixels cut short", MakeBmp(indexedCut), "Read Error", CodecOutcome::Truncated},
        {"16-bit pixels cut short", MakeBmp(sixteenBitCut), "Read Error", CodecOutcome::Truncated},
        {"24-bit row padding cut short", MakeBmp(paddingCut), "Read Error", CodecOutcome::Truncated},
    };
    // All cases run even if one fails, so the case's name is added to each message.
    for (const auto& c : cases) {
        ReadResult result = ReadBytes(c.bytes);
        EXPECT_EQ(result.block, nullptr) << c.name;
        EXPECT_EQ(result.status.Text(), c.status) << c.name;
        EXPECT_EQ(result.status.Outcome(), c.outcome) << c.name;
    }
}

// The path in the message is the one passed in, on a line of its own after the colon.
TEST_F(BmpReadTest, MissingFileNamesThePath) {
    const std::string path = dir_.File("absent.bmp");
    ReadResult result = ReadPath(path);
    EXPECT_EQ(result.block, nullptr);
    EXPECT_EQ(result.status.Text(), "Can't open file for reading :\n" + path);
}

// A field counts only once all of its bytes are there. In the first cut, 14 bytes of file header
// and 4 of the size field make 18, and the 2 bytes of the width are not counted; in the second, 3
// stray bytes are dropped the same way.
TEST_F(BmpReadTest, BytesReadCountsTheFieldsThatArrived) {
    const std::string full = MakeBmp(TwentyFourBit(1, 1, std::string(4, '\0')));
    EXPECT_EQ(ReadBytes(full.substr(0, 20)).bytesRead, 18); // up to biSize
    EXPECT_EQ(ReadBytes(full.substr(0, 53)).bytesRead, 50); // all but biClrImportant
}

TEST_F(BmpReadTest, TwentyFourBitRowsComeOutTopDownAsRgb) {
    // 2x2, each row 6 bytes of pixels and 2 bytes of padding; bottom row first.
    const std::string data = std::string{1, 2, 3, 4, 5, 6} + std::string(2, '\0') +
                             std::string{7, 8, 9, 10, 11, 12} + std::string(2, '\0');
    ReadResult result = ReadBytes(MakeBmp(TwentyFourBit(2, 2, data)));
    ASSERT_TRUE(result.status.IsOk()) << result.status.Text();
    EXPECT_EQ(result.width, 2);
    EXPECT_EQ(result.height, 2);
    // The file's second row, 7 to 12, comes first because files store the bottom row first, and
    // each triple is reversed from blue-green-red: 7, 8, 9 becomes 9, 8, 7. The padding bytes are
    // gone.
    EXPECT_EQ(Pixels(result.block.get(), 2, 2), (Bytes{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));
    // The padding counts as read: two rows of 6 + 2 bytes after 54 bytes of headers.
    EXPECT_EQ(result.bytesRead, 54 + 16);
}

TEST_F(BmpReadTest, OffBitsGapIsSkipped) {
    BmpLayout layout = TwentyFourBit(1, 1, std::string{10, 20, 30, 0});
    layout.gap = "GAPGAP";
    // 54 bytes of headers and 6 of gap put the pixels at 60. A reader that ignored the offset
    // would take the letters of the gap for the pixel.
    layout.offBits = 60;
    ReadResult result = ReadBytes(MakeBmp(layout));
    ASSERT_TRUE(result.status.IsOk()) << result.status.Text();
    EXPECT_EQ(Pixels(result.block.get(), 1, 1), (Bytes{30, 20, 10}));
}

// Tests how indexes are unpacked from a row, highest bits first, and how many palette entries are
// read. A colour count of 0 stands for the full palette of the bit count, so 1 bit means 2 entries
// and 8 bits mean 256.
TEST_F(BmpReadTest, IndexedPicturesGoThroughThePalette) {
    struct Case {
        const char* name;
        unsigned bitCount;
        std::int32_t width;
        std::uint32_t colorsUsed;
        int paletteEntries;
        std::string rowBytes; // one row, padded
        std::vector<int> indexes;
    };
    // 0xA5 is 10100101 in binary, which gives the first eight indexes of the first case. In the
    // second, 0x1F and 0x70 split into 1, 15, 7 and an unused 0.
    const Case cases[] = {
        // Width 9 at 1 bit: 2 data bytes and 2 padding bytes; the ninth pixel
        // is the top bit of the second byte.
        {"1 bit, width 9", 1, 9, 0, 2, std::string{'\xA5', '\x80', 0, 0}, {1, 0, 1, 0, 0, 1, 0, 1, 1}},
        {"4 bits, high nibble first", 4, 3, 0, 16, std::string{'\x1F', '\x70', 0, 0}, {1, 15, 7}},
        {"8 bits, 256 entries", 8, 3, 0, 256, std::string{'\x00', '\x80', '\xFF', 0}, {0, 128, 255}},
        {"8 bits, 16 entries", 8, 2, 16, 16, std::string{'\x03', '\x0F', 0, 0}, {3, 15}},
    };
    for (const Case& c : cases) {
        BmpLayout layout;
        layout.bitCount = c.bitCount;
        layout.width = c.width;
        layout.height = 1;
        layout.colorsUsed = c.colorsUsed;
        layout.palette = GrayPalette(c.paletteEntries);
        layout.pixelData = c.rowBytes;
        ReadResult result = ReadBytes(MakeBmp(layout));
        ASSERT_TRUE(result.status.IsOk()) << result.status.Text() << " " << c.name;
        Bytes expected;
        for (int index : c.indexes) {
            // Turns the index into the colour of the test palette, in red, green, blue order; the
            // casts wrap past 255 just as the palette's bytes do.
            expected.insert(expected.end(),
                            {static_cast<std::uint8_t>(index + 2), static_cast<std::uint8_t>(index + 1),
                             static_cast<std::uint8_t>(index)});
        }
        EXPECT_EQ(Pixels(result.block.get(), c.width, 1), expected) << c.name;
        // With 16 entries and a 4-byte row this is 54 + 64 + 4 = 122; reading a full palette of
        // 256 there would go wrong.
        EXPECT_EQ(result.bytesRead, static_cast<std::int64_t>(54 + c.paletteEntries * 4 + c.rowBytes.size()))
            << c.name;
    }
}

// One pixel layout of the table below: its bit count, its masks (none: the
// default layout) and the width of each colour field.
struct PixelFormat {
    const char* name;
    unsigned bitCount;
    // Red, green and blue in this order, then an optional fourth mask for alpha.
    std::vector<std::uint32_t> masks;
    int fieldBits[3];
    std::uint32_t otherBits; // set outside the colour fields; must be ignored
};

// A 21 x 3 picture (every bit count but 32 needs row padding at width 21,
// and a row holds more than one 16-pixel group) in the given layout, with the picture it must read back as.
std::pair<fixtures::BmpPicture, Bytes> LayoutFixture(const PixelFormat& format, std::uint32_t headerSize,
                                                     bool topDown) {
    // Builds the description of the file and the expected pixels side by side from the same
    // numbers, so no reader code is needed to know the right answer. Both are in top-down,
    // red-green-blue order.
    fixtures::BmpPicture picture;
    picture.width = 21;
    picture.height = 3;
    picture.bitCount = format.bitCount;
    picture.headerSize = headerSize;
    picture.topDown = topDown;
    picture.masks = format.masks;
    picture.alphaBits = format.otherBits;
    Bytes expected;
    const int pixels = picture.width * picture.height;
    if (format.bitCount <= 8) {
        const int entries = 1 << format.bitCount;
        // The third component, 255 - i, is different for every entry, so no two entries share a
        // colour and a wrong index cannot go unnoticed.
        for (int i = 0; i < entries; ++i) {
            picture.palette.insert(picture.palette.end(), {static_cast<std::uint8_t>(i * 37 + 11),
                                                           static_cast<std::uint8_t>(i * 91 + 3),
                                                           static_cast<std::uint8_t>(255 - i)});
        }
        for (int j = 0; j < pixels; ++j) {
            // 7 is odd and the number of entries a power of two, so the indexes do not repeat
            // before every entry has been used. With 4 bits they run 3, 10, 1, 8 and so on.
            const int index = (j * 7 + 3) % entries;
            picture.indexes.push_back(static_cast<std::uint8_t>(index));
            expected.insert(expected.end(), picture.palette.begin() + index * 3,
                            picture.palette.begin() + index * 3 + 3);
        }
        return {picture, expected};
    }
    // Field values run through each field's whole range, 0 and the top
    // included; the reader scales them to 0-255, rounding.
    for (int j = 0; j < pixels; ++j) {
        for (int c = 0; c < 3; ++c) {
            // The largest value the field can hold: 31 for 5 bits, 1 for a single bit.
            const std::uint32_t top = (1u << format.fieldBits[c]) - 1;
            // Pixel 0 has every field at its top. After that the colours step by 5, 11 and 17, so
            // pixel 1 gets 5, 12 and 19 before the remainder is taken, and a mix-up of fields
            // shows.
            const std::uint32_t value =
                j == 0 ? top : static_cast<std::uint32_t>(j * (5 + c * 6) + c) % (top + 1);
            picture.fields.push_back(value);
            // Adding half of the top value makes the division round to the nearest. For a 5-bit
            // field holding 5 this is (1275 + 15) / 31 = 41, and the top value always gives 255.
            expected.push_back(static_cast<std::uint8_t>((value * 255 + top / 2) / top));
        }
    }
    return {picture, expected};
}

// Crosses the header sizes with the pixel layouts that the table allows for them, each stored
// bottom-up and, where possible, top-down. Whatever the header and the row order, the reader must
// give back the same picture.
TEST_F(BmpReadTest, EveryHeaderSizeAndBitCountReadsThePictureItWasMadeFrom) {
    const std::vector<PixelFormat> indexed = {{"1 bit", 1, {}, {}, 0},
                                              {"2 bits", 2, {}, {}, 0},
                                              {"4 bits", 4, {}, {}, 0},
                                              {"8 bits", 8, {}, {}, 0}};
    // Layouts without masks. The last value fills bits that belong to no colour, such as the top
    // bit of a 5-5-5 pixel, and must not change the result.
    const std::vector<PixelFormat> direct = {
        {"24 bits", 24, {}, {8, 8, 8}, 0},
        {"16 bits 5-5-5", 16, {}, {5, 5, 5}, 0x8000},
        {"32 bits 8-8-8", 32, {}, {8, 8, 8}, 0xAB000000},
    };
    // Layouts described by masks. They cover fields of unequal width, red in the lowest byte,
    // fields wider than 8 bits that have to be scaled down, and alpha that must be ignored.
    const std::vector<PixelFormat> masked = {
        {"16 bits 5-6-5", 16, {0xF800, 0x07E0, 0x001F}, {5, 6, 5}, 0},
        {"16 bits 4-4-4 and alpha", 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, {4, 4, 4}, 0xF000},
        {"16 bits 1-9-3", 16, {0x8000, 0x7FC0, 0x0007}, {1, 9, 3}, 0x0038},
        {"32 bits x-b-g-r", 32, {0x000000FF, 0x0000FF00, 0x00FF0000}, {8, 8, 8}, 0x5A000000},
        {"32 bits 10-10-10", 32, {0x3FF00000, 0x000FFC00, 0x000003FF}, {10, 10, 10}, 0xC0000000},
        {"32 bits 8-8-8 and alpha",
         32,
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000},
         {8, 8, 8},
         0x7F000000},
    };
    struct HeaderCase {
        std::uint32_t size;
        std::vector<const std::vector<PixelFormat>*> formats;
    };
    // A new layout goes into one of the three lists, a new header size here. The masked list is
    // left out for the 12, 16 and 64-byte headers.
    const HeaderCase headers[] = {
        {12, {&indexed}},
        {16, {&indexed, &direct}},
        {40, {&indexed, &direct, &masked}},
        {52, {&indexed, &direct, &masked}},
        {56, {&indexed, &direct, &masked}},
        {64, {&indexed, &direct}},
        {108, {&indexed, &direct, &masked}},
        {124, {&indexed, &direct, &masked}},
    };
    for (const HeaderCase& header : headers) {
        for (const auto* formats : header.formats) {
            for (const PixelFormat& format : *formats) {
                for (bool topDown : {false, true}) {
                    if (header.size == 12 && topDown) continue;                  // 16-bit sizes have no sign
                    if (format.masks.size() == 4 && header.size == 52) continue; // no room for the alpha mask
                    const auto [picture, expected] = LayoutFixture(format, header.size, topDown);
                    ReadResult result = ReadBytes(fixtures::MakeBmpPicture(picture));
                    const std::string name = std::string(format.name) + ", " + std::to_string(header.size) +
                                             "-byte header" + (topDown ? ", top-down" : "");
                    // Ends the whole test at the first unreadable file, because the pixels
                    // compared next would not exist.
                    ASSERT_TRUE(result.status.IsOk()) << result.status.Text() << " " << name;
                    EXPECT_EQ(result.width, 21) << name;
                    // The height must come out positive for a top-down file too, although the sign
                    // in its header marks the row order.
                    EXPECT_EQ(result.height, 3) << name;
                    EXPECT_EQ(Pixels(result.block.get(), 21, 3), expected) << name;
                }
            }
        }
    }
}

TEST_F(BmpReadTest, PaletteIndexBeyondTheEntriesReadIsBlack) {
    BmpLayout layout;
    layout.bitCount = 8;
    layout.width = 2;
    layout.height = 1;
    // Only four entries exist, so index 3 is the last good one and index 4 the first beyond them.
    // The first pixel must get the palette's colour and the second black, without an error.
    layout.colorsUsed = 4;
    layout.palette = Repeat(std::string{'\x11', '\x22', '\x33', 0}, 4);
    layout.pixelData = std::string{3, 4, 0, 0};
    ReadResult result = ReadBytes(MakeBmp(layout));
    ASSERT_TRUE(result.status.IsOk()) << result.status.Text();
    EXPECT_EQ(Pixels(result.block.get(), 2, 1), (Bytes{0x33, 0x22, 0x11, 0, 0, 0}));
}

// The counterpart of the cut padding in the failure table: there a short 24-bit file is refused,
// while here the rows have no padding and the picture is kept.
TEST_F(BmpReadTest, TruncatedTwentyFourBitDataWithoutPaddingKeepsThePicture) {
    // Width 4: 12-byte rows need no padding, so a short file still reads; the
    // pixels it lacks are black.
    const std::string bottomRow = Repeat(std::string{1, 2, 3}, 4);
    // 17 of 36 bytes: the bottom row is whole, the row above it has one pixel, and the 2 bytes of
    // its second pixel are not enough to be used.
    std::string data = bottomRow + std::string{4, 5, 6, 7, 8}; // top row: one pixel and a bit
    ReadResult result = ReadBytes(MakeBmp(TwentyFourBit(4, 3, data)));
    ASSERT_TRUE(result.status.IsOk()) << result.status.Text();
    Bytes expected(36, 0);
    expected[12] = 6, expected[13] = 5, expected[14] = 4; // middle row, first pixel
    // The bottom row fills the last 12 bytes of the block, from 24 on, with each stored 1, 2, 3
    // turned into 3, 2, 1. The top row, bytes 0 to 11, stays black.
    for (int i = 0; i < 4; ++i) expected[24 + i * 3] = 3, expected[25 + i * 3] = 2, expected[26 + i * 3] = 1;
    EXPECT_EQ(Pixels(result.block.get(), 4, 3), expected);
}

// A picture without pixels is a success and not a failure, so it needs a block that is not null,
// and the side that is not 0 must be kept.
TEST_F(BmpReadTest, EmptyPicturesReadAsEmptyBlocks) {
    for (auto [width, height] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        ReadResult result = ReadBytes(MakeBmp(TwentyFourBit(width, height, "")));
        EXPECT_TRUE(result.status.IsOk()) << result.status.Text();
        EXPECT_NE(result.block, nullptr);
        EXPECT_EQ(result.width, width);
        EXPECT_EQ(result.height, height);
    }
}

// The writer copies rows in the order given and does not swap colours, so callers must pass pixels
// already in bitmap order: bottom row first, blue before red. Rows of 9 bytes are padded to 12,
// which makes the file 54 + 2 x 12 = 78 bytes. The 24 zero bytes are the six header fields after
// the bit count.
TEST(BmpWrite, WritesTheHeaderAndPaddedRows) {
    fakes::TempDir dir;
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    const CodecStatus written = BmpCodec().Write(dir.File("out.bmp"), pixels.data(), 3, 2);
    EXPECT_TRUE(written.IsOk()) << written.Text();
    const std::string file = dir.Read("out.bmp");
    std::string expected = "BM" + Le32(78) + Le16(0) + Le16(0) + Le32(54) + Le32(40) + Le32(3) + Le32(2) +
                           Le16(1) + Le16(24) + std::string(24, '\0');
    expected += std::string{1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0};
    EXPECT_EQ(file, expected);
}

TEST(BmpWrite, ReadingBackAndConvertingGivesTheBlockAgain) {
    fakes::TempDir dir;
    // Small widths with and without padding, and pictures of many rows.
    for (auto [width, height] :
         {std::pair{1, 3}, std::pair{2, 3}, std::pair{3, 3}, std::pair{4, 3}, std::pair{5, 3},
          std::pair{100, 1001}, std::pair{101, 700}, std::pair{4000, 3}}) {
        Bytes pixels(static_cast<std::size_t>(width * height * 3));
        // i * 7 alone would repeat every 256 bytes. The slow second term shifts the pattern by one
        // every 251 bytes, which helps to tell rows apart in the large pictures.
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
        const CodecStatus written = BmpCodec().Write(dir.File("round.bmp"), pixels.data(), width, height);
        ASSERT_TRUE(written.IsOk()) << written.Text();
        PictureRead read = BmpCodec().Read(dir.File("round.bmp"), {PixelOrder::Decoder});
        ASSERT_TRUE(read.status.IsOk()) << read.status.Text();
        const std::int32_t w = read.image.width, h = read.image.height;
        PixelBlock& block = read.image.pixels;
        // Decoder order has the rows and colours turned round compared with what was written.
        // Undoing both must give the written bytes again.
        SwapRedBlue(block.get(), w, h);
        // Takes the row length in bytes, hence w * 3, while the colour swap above takes the width
        // in pixels.
        FlipRows(block.get(), w * 3, h);
        EXPECT_EQ(Pixels(block.get(), w, h), pixels) << width << " x " << height;
    }
}

TEST(BmpWrite, FailuresAreReportedAndLeaveNothingBehind) {
    fakes::TempDir dir;
    const Bytes pixels(3 * 4 * 4, 9);
    // The missing folder must not be created on the way; the listing at the end would show it.
    const CodecStatus noFolder = BmpCodec().Write(dir.File("missing/out.bmp"), pixels.data(), 4, 4);
    EXPECT_EQ(noFolder.Outcome(), CodecOutcome::CannotCreate);
    EXPECT_EQ(noFolder.Text(), "Can't open file for writing");

    // A folder in the way is not replaced.
    std::filesystem::create_directory(dir.File("taken.bmp"));
    const CodecStatus blocked = BmpCodec().Write(dir.File("taken.bmp"), pixels.data(), 4, 4);
    EXPECT_EQ(blocked.Text(), "Can't open file for writing");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("taken.bmp")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    // Only the folder made by the test may remain, so neither failed write has left a partly
    // written file under some other name.
    EXPECT_EQ(names, std::vector<std::string>{"taken.bmp"});
}

// The large picture is written first, 54 + 8 x 24 = 246 bytes. If the small one were merely
// written over its start, the file would keep the old length instead of shrinking to 54 + 2 x 8 =
// 70.
TEST(BmpWrite, ReplacesAnExistingFileWhole) {
    fakes::TempDir dir;
    const Bytes small(3 * 2 * 2, 1);
    const Bytes large(3 * 8 * 8, 2);
    ASSERT_TRUE(BmpCodec().Write(dir.File("pic.bmp"), large.data(), 8, 8).IsOk());
    const CodecStatus second = BmpCodec().Write(dir.File("pic.bmp"), small.data(), 2, 2);
    EXPECT_TRUE(second.IsOk()) << second.Text();
    EXPECT_EQ(dir.Read("pic.bmp").size(), 54u + 2 * 8);
    // One entry in the folder means that any helper file used for the replacement is gone after
    // success as well.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "a file was left beside";
}

} // namespace
} // namespace velmora

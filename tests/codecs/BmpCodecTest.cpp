#include "codecs/BmpCodec.h"
#include "tests/codecs/CodecTestHelpers.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

using fixtures::BmpLayout;
using fixtures::Le16;
using fixtures::Le32;
using fixtures::MakeBmp;
using testing::LowestFreeDescriptor;
using testing::Pixels;
using testing::Repeat;
using Bytes = std::vector<std::uint8_t>;

struct ReadResult {
    PixelBlock block;
    std::int32_t width = -7;
    std::int32_t height = -7;
    std::string status;
    std::int64_t bytesRead = 0;
};

class BmpReadTest : public ::testing::Test {
protected:
    ReadResult ReadBytes(const std::string& bytes) {
        dir_.Write("picture.bmp", bytes);
        return ReadPath(dir_.File("picture.bmp"));
    }
    ReadResult ReadPath(const std::string& path) {
        const int freeBefore = LowestFreeDescriptor();
        BmpCodec codec;
        ReadResult result;
        result.block = codec.Read(path, result.width, result.height);
        result.status = codec.status;
        result.bytesRead = codec.bytesRead;
        EXPECT_EQ(LowestFreeDescriptor(), freeBefore) << "file left open";
        EXPECT_EQ(result.block != nullptr, result.status == "OK");
        return result;
    }
    fakes::TempDir dir_;
};

BmpLayout TwentyFourBit(std::int32_t width, std::int32_t height, const std::string& pixelData) {
    BmpLayout layout;
    layout.width = width;
    layout.height = height;
    layout.pixelData = pixelData;
    return layout;
}

std::string GrayPalette(int entries) {
    std::string palette;
    for (int i = 0; i < entries; ++i) {
        palette += {static_cast<char>(i), static_cast<char>(i + 1), static_cast<char>(i + 2), '\0'};
    }
    return palette;
}

TEST_F(BmpReadTest, FailuresGiveTheirStatusAndNoBlock) {
    BmpLayout rle = TwentyFourBit(2, 2, std::string(16, '\0'));
    rle.bitCount = 8;
    rle.compression = 1;
    BmpLayout sixteenBit = TwentyFourBit(2, 2, std::string(16, '\0'));
    sixteenBit.bitCount = 16;
    BmpLayout shortPalette;
    shortPalette.bitCount = 8;
    shortPalette.width = shortPalette.height = 1;
    shortPalette.palette = GrayPalette(255) + "ab";
    BmpLayout hugePalette = shortPalette;
    hugePalette.colorsUsed = 100000;
    BmpLayout lowOffset = TwentyFourBit(1, 1, std::string(4, '\0'));
    lowOffset.offBits = 50;
    BmpLayout offsetInsidePalette;
    offsetInsidePalette.bitCount = 8;
    offsetInsidePalette.colorsUsed = 16;
    offsetInsidePalette.palette = GrayPalette(16);
    offsetInsidePalette.offBits = 54 + 60;
    BmpLayout topDown = TwentyFourBit(1, -1, std::string(4, '\0'));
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

    const std::string full = MakeBmp(TwentyFourBit(1, 1, std::string(4, '\0')));
    const struct {
        const char* name;
        std::string bytes;
        const char* status;
    } cases[] = {
        {"empty file", "", "Read Error!"},
        {"one byte", "B", "Read Error!"},
        {"GIF signature", "GIF89a", "Not a valid BMP File"},
        {"two wrong bytes", "MB", "Not a valid BMP File"},
        {"header cut inside a field", full.substr(0, 20), "Read Error!"},
        {"header cut before the last field", full.substr(0, 50), "Read Error!"},
        {"run-length encoded", MakeBmp(rle), "This is a compressed file."},
        {"16 bits per pixel", MakeBmp(sixteenBit), "Unsupported bits per pixel."},
        {"palette cut short", MakeBmp(shortPalette), "Read Error!"},
        {"palette count beyond reason", MakeBmp(hugePalette), "Out of memory"},
        {"bfOffBits inside the headers", MakeBmp(lowOffset), "Corrupt palette"},
        {"bfOffBits inside the palette", MakeBmp(offsetInsidePalette), "Corrupt palette"},
        {"negative height", MakeBmp(topDown), "Memory alloc Failed"},
        {"400 megapixels", MakeBmp(huge), "Picture too large"},
        {"8-bit pixels cut short", MakeBmp(indexedCut), "Read Error"},
        {"24-bit row padding cut short", MakeBmp(paddingCut), "Read Error"},
    };
    for (const auto& c : cases) {
        ReadResult result = ReadBytes(c.bytes);
        EXPECT_EQ(result.block, nullptr) << c.name;
        EXPECT_EQ(result.status, c.status) << c.name;
    }
}

TEST_F(BmpReadTest, MissingFileNamesThePath) {
    const std::string path = dir_.File("absent.bmp");
    ReadResult result = ReadPath(path);
    EXPECT_EQ(result.block, nullptr);
    EXPECT_EQ(result.status, "Can't open file for reading :\n" + path);
}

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
    ASSERT_EQ(result.status, "OK");
    EXPECT_EQ(result.width, 2);
    EXPECT_EQ(result.height, 2);
    EXPECT_EQ(Pixels(result.block.get(), 2, 2), (Bytes{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));
    EXPECT_EQ(result.bytesRead, 54 + 16);
}

TEST_F(BmpReadTest, OffBitsGapIsSkipped) {
    BmpLayout layout = TwentyFourBit(1, 1, std::string{10, 20, 30, 0});
    layout.gap = "GAPGAP";
    layout.offBits = 60;
    ReadResult result = ReadBytes(MakeBmp(layout));
    ASSERT_EQ(result.status, "OK");
    EXPECT_EQ(Pixels(result.block.get(), 1, 1), (Bytes{30, 20, 10}));
}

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
        ASSERT_EQ(result.status, "OK") << c.name;
        Bytes expected;
        for (int index : c.indexes) {
            expected.insert(expected.end(),
                            {static_cast<std::uint8_t>(index + 2), static_cast<std::uint8_t>(index + 1),
                             static_cast<std::uint8_t>(index)});
        }
        EXPECT_EQ(Pixels(result.block.get(), c.width, 1), expected) << c.name;
        EXPECT_EQ(result.bytesRead, static_cast<std::int64_t>(54 + c.paletteEntries * 4 + c.rowBytes.size()))
            << c.name;
    }
}

TEST_F(BmpReadTest, PaletteIndexBeyondTheEntriesReadIsBlack) {
    BmpLayout layout;
    layout.bitCount = 8;
    layout.width = 2;
    layout.height = 1;
    layout.colorsUsed = 4;
    layout.palette = Repeat(std::string{'\x11', '\x22', '\x33', 0}, 4);
    layout.pixelData = std::string{3, 4, 0, 0};
    ReadResult result = ReadBytes(MakeBmp(layout));
    ASSERT_EQ(result.status, "OK");
    EXPECT_EQ(Pixels(result.block.get(), 2, 1), (Bytes{0x33, 0x22, 0x11, 0, 0, 0}));
}

TEST_F(BmpReadTest, TruncatedTwentyFourBitDataWithoutPaddingKeepsThePicture) {
    // Width 4: 12-byte rows need no padding, so a short file still reads; the
    // pixels it lacks are black.
    const std::string bottomRow = Repeat(std::string{1, 2, 3}, 4);
    std::string data = bottomRow + std::string{4, 5, 6, 7, 8}; // top row: one pixel and a bit
    ReadResult result = ReadBytes(MakeBmp(TwentyFourBit(4, 3, data)));
    ASSERT_EQ(result.status, "OK");
    Bytes expected(36, 0);
    expected[12] = 6, expected[13] = 5, expected[14] = 4; // middle row, first pixel
    for (int i = 0; i < 4; ++i) expected[24 + i * 3] = 3, expected[25 + i * 3] = 2, expected[26 + i * 3] = 1;
    EXPECT_EQ(Pixels(result.block.get(), 4, 3), expected);
}

TEST_F(BmpReadTest, EmptyPicturesReadAsEmptyBlocks) {
    for (auto [width, height] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
        ReadResult result = ReadBytes(MakeBmp(TwentyFourBit(width, height, "")));
        EXPECT_EQ(result.status, "OK");
        EXPECT_NE(result.block, nullptr);
        EXPECT_EQ(result.width, width);
        EXPECT_EQ(result.height, height);
    }
}

TEST(BmpWrite, WritesTheHeaderAndPaddedRows) {
    fakes::TempDir dir;
    const Bytes pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    BmpCodec codec;
    codec.Write(dir.File("out.bmp"), pixels.data(), 3, 2);
    EXPECT_EQ(codec.status, "OK");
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
        for (std::size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
        BmpCodec writer;
        writer.Write(dir.File("round.bmp"), pixels.data(), width, height);
        ASSERT_EQ(writer.status, "OK");
        BmpCodec reader;
        std::int32_t w = 0, h = 0;
        PixelBlock block = reader.Read(dir.File("round.bmp"), w, h);
        ASSERT_EQ(reader.status, "OK");
        SwapRedBlue(block.get(), w, h);
        FlipRows(block.get(), w * 3, h);
        EXPECT_EQ(Pixels(block.get(), w, h), pixels) << width << " x " << height;
    }
}

TEST(BmpWrite, FailuresAreReportedAndLeaveNothingBehind) {
    fakes::TempDir dir;
    const Bytes pixels(3 * 4 * 4, 9);
    BmpCodec noFolder;
    noFolder.Write(dir.File("missing/out.bmp"), pixels.data(), 4, 4);
    EXPECT_EQ(noFolder.status, "Can't open file for writing");

    // A folder in the way is not replaced.
    std::filesystem::create_directory(dir.File("taken.bmp"));
    BmpCodec blocked;
    blocked.Write(dir.File("taken.bmp"), pixels.data(), 4, 4);
    EXPECT_EQ(blocked.status, "Can't open file for writing");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("taken.bmp")));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        names.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"taken.bmp"});
}

TEST(BmpWrite, ReplacesAnExistingFileWhole) {
    fakes::TempDir dir;
    const Bytes small(3 * 2 * 2, 1);
    const Bytes large(3 * 8 * 8, 2);
    BmpCodec first;
    first.Write(dir.File("pic.bmp"), large.data(), 8, 8);
    BmpCodec second;
    second.Write(dir.File("pic.bmp"), small.data(), 2, 2);
    EXPECT_EQ(second.status, "OK");
    EXPECT_EQ(dir.Read("pic.bmp").size(), 54u + 2 * 8);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1) << "a file was left beside";
}

} // namespace
} // namespace velmora

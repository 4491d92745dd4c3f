// The faults picture readers are known for, one group each: corrupt LZW
// tables, empty and oversized pictures, sizes that wrap, headers that lie,
// and a JPEG the library gives up on after the pixels were set aside.
#include "codecs/BmpCodec.h"
#include "codecs/GifDecoder.h"
#include "codecs/JpegFile.h"
#include "tests/codecs/CodecTestHelpers.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tests/robustness/RobustnessHelpers.h"
#include "tests/support/FakeServices.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmora {
namespace {

using fakes::OpenDescriptorCount;
using fixtures::BmpLayout;
using fixtures::Le32;
using fixtures::MakeBmp;
using robustness::HeapInUse;
using Bytes = std::vector<std::uint8_t>;

// Codes of one fixed width, packed least significant bit first.
std::string PackFixedWidth(const std::vector<int>& codes, int width) {
    std::vector<std::pair<int, int>> sized;
    for (int code : codes) sized.emplace_back(code, width);
    return fixtures::PackBits(sized);
}

fixtures::Palette SixteenColours() {
    fixtures::Palette palette;
    for (int i = 0; i < 16; ++i) palette.insert(palette.end(), {static_cast<std::uint8_t>(10 + i), 100, 200});
    return palette;
}

class PictureReadTest : public ::testing::Test {
protected:
    std::string Store(const std::string& name, const std::string& bytes) {
        dir_.Write(name, bytes);
        return dir_.File(name);
    }
    fakes::TempDir dir_;
};

// ---------------------------------------------------------------- GIF / LZW

// Codes above the next free table slot let a stream link table entries into
// loops: a string that never reaches a literal. The decoder must stop at its
// stack's end (and at a self-referencing entry at once) rather than write
// past it or spin, and return what it decoded before.
TEST_F(PictureReadTest, LzwEntriesLinkedIntoALoopEndTheDecode) {
    // Minimum code size 3: clear 8, end 9, first free slot 10, 4-bit codes.
    const struct {
        const char* name;
        std::vector<int> codes;
        std::vector<int> decoded; // colour indexes before the decode stops
    } cases[] = {
        // 11 while slot 10 is next makes slot 11's prefix 11 itself.
        {"entry that is its own prefix", {8, 0, 11, 2, 11, 9}, {0, 0, 0, 2}},
        // Slots 12 and 13 end up as each other's prefix.
        {"two entries prefixing each other", {8, 0, 12, 13, 12, 5, 12, 9}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 5}},
    };
    const fixtures::Palette palette = SixteenColours();
    for (const auto& c : cases) {
        fixtures::GifImageLayout image;
        image.width = 4;
        image.height = 4;
        image.minCodeSize = 3;
        image.data = fixtures::SubBlocks(PackFixedWidth(c.codes, 4));
        fixtures::GifBuilder gif;
        gif.Header().Screen(4, 4, palette).Image(image).Trailer();
        const std::string path = Store("loop.gif", gif.Bytes());

        PictureRead read = GifDecoder().GIFRead(path, {PixelOrder::Decoder});
        const PixelBlock& block = read.image.pixels;
        ASSERT_NE(block, nullptr) << c.name << ": " << read.status.Text();
        ASSERT_EQ(read.image.width, 4);
        for (std::size_t i = 0; i < c.decoded.size(); ++i) {
            const std::uint8_t* pixel = block.get() + i * 3;
            const std::uint8_t* colour = palette.data() + c.decoded[i] * 3;
            EXPECT_EQ(Bytes(pixel, pixel + 3), Bytes(colour, colour + 3)) << c.name << ", pixel " << i;
        }
    }
}

// A table that is full (4096 entries) and keeps receiving codes without a
// clear code: nothing is added past slot 4095, codes stay 12 bits wide, and
// what was decoded before stays right.
TEST_F(PictureReadTest, LzwCodesPastAFullTableAddNothing) {
    // Minimum code size 8 (clear 256, end 257). Every code after the first
    // adds a table entry, so 3838 literals fill the table; then 3000 more
    // codes arrive, half of them the last slot.
    constexpr int kLiterals = 3839;
    std::vector<std::pair<int, int>> codes = {{256, 9}, {0, 9}};
    int maxCode = 258;
    int maxCodeSize = 512;
    int width = 9;
    auto add = [&](int code) {
        codes.push_back({code, width});
        if (maxCode < 4096) {
            ++maxCode;
            if (maxCode >= maxCodeSize && maxCodeSize < 4096) {
                maxCodeSize *= 2;
                ++width;
            }
        }
    };
    for (int k = 1; k < kLiterals; ++k) add(k % 200);
    ASSERT_EQ(maxCode, 4096);
    ASSERT_EQ(width, 12);
    for (int i = 0; i < 3000; ++i) add(i % 2 ? 4095 : 7);
    add(257);

    const std::string packed = fixtures::PackBits(codes);

    const fixtures::Palette palette = fixtures::RampPalette(256);
    fixtures::GifImageLayout image;
    image.width = 200;
    image.height = 60;
    image.minCodeSize = 8;
    image.data = fixtures::SubBlocks(packed);
    fixtures::GifBuilder gif;
    gif.Header().Screen(200, 60, palette).Image(image).Trailer();
    PictureRead read = GifDecoder().GIFRead(Store("full.gif", gif.Bytes()), {PixelOrder::Decoder});
    const PixelBlock& block = read.image.pixels;
    const std::int32_t w = read.image.width;
    const std::int32_t h = read.image.height;
    ASSERT_NE(block, nullptr) << read.status.Text();
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 60);
    for (int k = 0; k < kLiterals; ++k) {
        const std::uint8_t* pixel = block.get() + k * 3;
        const std::uint8_t* colour = palette.data() + (k % 200) * 3;
        ASSERT_EQ(Bytes(pixel, pixel + 3), Bytes(colour, colour + 3)) << "pixel " << k;
    }
    // Slot 4095 holds the last two literals of the filling run.
    const std::uint8_t* afterFill = block.get() + (kLiterals + 1) * 3;
    const std::uint8_t* expected = palette.data() + ((kLiterals - 2) % 200) * 3;
    EXPECT_EQ(Bytes(afterFill, afterFill + 3), Bytes(expected, expected + 3));
}

// ------------------------------------------------------------------ BMP

// Width 0 with the largest height the readers take: an empty picture at
// once (the rows hold no bytes), not a loop over 2^28 empty rows.
TEST_F(PictureReadTest, ZeroWidthWithAHugeHeightIsAnEmptyPictureAtOnce) {
    for (unsigned bits : {24u, 8u, 1u}) {
        BmpLayout layout;
        layout.width = 0;
        layout.height = 1 << 28;
        layout.bitCount = bits;
        if (bits != 24) layout.palette = std::string((std::size_t{1} << bits) * 4, '\x11');
        const PictureRead bmp = BmpCodec().Read(Store("empty.bmp", MakeBmp(layout)), {PixelOrder::Decoder});
        ASSERT_NE(bmp.image.pixels, nullptr) << bits << " bits: " << bmp.status.Text();
        EXPECT_TRUE(bmp.status.IsOk()) << bmp.status.Text();
        EXPECT_EQ(bmp.image.width, 0);
        EXPECT_EQ(bmp.image.height, 1 << 28);
    }
}

// Sizes whose byte count wraps in 32 bits (to a few bytes, or to zero) are
// refused before anything is allocated, however small the file.
TEST_F(PictureReadTest, BmpSizesThatWrapInThirtyTwoBitsAreRefused) {
    const std::pair<std::int32_t, std::int32_t> sizes[] = {
        {0x55555556, 1}, // x 3 = 2^32 + 2
        {65536, 65536},  // 2^32 pixels
        {0x40000000, 4}, // 2^32 pixels again
        {2147483647, 2147483647}, {1, 0x55555556},
    };
    for (auto [w, h] : sizes) {
        BmpLayout layout;
        layout.width = w;
        layout.height = h;
        layout.pixelData = "abcdefgh";
        const std::size_t heapBefore = HeapInUse();
        const PictureRead bmp = BmpCodec().Read(Store("wrap.bmp", MakeBmp(layout)), {PixelOrder::Decoder});
        EXPECT_EQ(bmp.image.pixels, nullptr) << w << " x " << h;
        EXPECT_EQ(bmp.status.Text(), "Picture too large") << w << " x " << h;
        EXPECT_LT(HeapInUse(), heapBefore + (1u << 20)) << w << " x " << h;
    }
}

// bfOffBits beyond the end of the file: the pixel data is simply missing.
// A 24-bit picture keeps its size with the pixels the file did not supply
// (black); an indexed one is a read error. Nothing is read past the end.
TEST_F(PictureReadTest, BmpOffBitsPastTheEndOfTheFile) {
    for (std::uint32_t offBits : {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 200u}) {
        BmpLayout colour; // rows of 12 bytes: no padding to read
        colour.width = 4;
        colour.height = 2;
        colour.offBits = offBits;
        colour.pixelData = std::string(24, '\x7F');
        const PictureRead bmp = BmpCodec().Read(Store("off.bmp", MakeBmp(colour)), {PixelOrder::Decoder});
        const PixelBlock& block = bmp.image.pixels;
        ASSERT_NE(block, nullptr) << offBits << ": " << bmp.status.Text();
        EXPECT_EQ(bmp.image.width, 4);
        EXPECT_EQ(bmp.image.height, 2);
        EXPECT_EQ(Bytes(block.get(), block.get() + 24), Bytes(24, 0)) << offBits;

        BmpLayout indexed = colour;
        indexed.bitCount = 8;
        indexed.colorsUsed = 2;
        indexed.palette = std::string(8, '\x40');
        indexed.pixelData = std::string(8, '\x01');
        const PictureRead indexedBmp =
            BmpCodec().Read(Store("off8.bmp", MakeBmp(indexed)), {PixelOrder::Decoder});
        EXPECT_EQ(indexedBmp.image.pixels, nullptr);
        EXPECT_EQ(indexedBmp.status.Text(), "Read Error") << offBits;
    }
}

// biClrUsed that does not match the bit count: more entries than 8 bits can
// index, entries on a 24-bit file (ignored), a count no file can hold.
TEST_F(PictureReadTest, BmpColourCountsThatLie) {
    // 300 entries on an 8-bit picture: all are read, the first 256 are used.
    BmpLayout many;
    many.width = 2;
    many.height = 1;
    many.bitCount = 8;
    many.colorsUsed = 300;
    for (int i = 0; i < 300; ++i) many.palette += {static_cast<char>(i), 0, 0, 0};
    many.pixelData = std::string{'\x05', '\xFF', 0, 0};
    const PictureRead manyRead = BmpCodec().Read(Store("many.bmp", MakeBmp(many)), {PixelOrder::Decoder});
    const PixelBlock& block = manyRead.image.pixels;
    ASSERT_NE(block, nullptr) << manyRead.status.Text();
    EXPECT_EQ(Bytes(block.get(), block.get() + 6), (Bytes{0, 0, 5, 0, 0, 255}));

    // A colour count on a 24-bit picture: no palette is read.
    BmpLayout direct;
    direct.width = 1;
    direct.height = 1;
    direct.colorsUsed = 20;
    direct.pixelData = std::string{'\x01', '\x02', '\x03', 0};
    const PictureRead directRead =
        BmpCodec().Read(Store("direct.bmp", MakeBmp(direct)), {PixelOrder::Decoder});
    const PixelBlock& directBlock = directRead.image.pixels;
    ASSERT_NE(directBlock, nullptr) << directRead.status.Text();
    EXPECT_EQ(Bytes(directBlock.get(), directBlock.get() + 3), (Bytes{3, 2, 1}));

    // 2^32 - 1 entries in a small file: refused without setting them aside.
    BmpLayout absurd = many;
    absurd.colorsUsed = 0xFFFFFFFFu;
    const std::size_t heapBefore = HeapInUse();
    const PictureRead absurdRead =
        BmpCodec().Read(Store("absurd.bmp", MakeBmp(absurd)), {PixelOrder::Decoder});
    EXPECT_EQ(absurdRead.image.pixels, nullptr);
    EXPECT_TRUE(absurdRead.status.IsFailure());
    EXPECT_LT(HeapInUse(), heapBefore + (1u << 20));
}

#ifdef VELMORA_HAVE_JPEG
// ------------------------------------------------------------------ JPEG

class JpegBugClassTest : public PictureReadTest {
protected:
    // A small colour JPEG whose frame header then gets `height` x `width`.
    std::string JpegDeclaring(unsigned height, unsigned width, bool progressive = false) {
        Bytes samples(16 * 16 * 3);
        for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 7);
        const std::string source = dir_.File("source.jpg");
        fixtures::WriteJpeg(source, samples, 16, 16, 3, 90, progressive);
        std::string bytes = fakes::TempDir::ReadBytes(source);
        const std::size_t frame = bytes.find(progressive ? "\xFF\xC2" : "\xFF\xC0");
        EXPECT_NE(frame, std::string::npos);
        bytes[frame + 5] = static_cast<char>(height >> 8);
        bytes[frame + 6] = static_cast<char>(height & 0xFF);
        bytes[frame + 7] = static_cast<char>(width >> 8);
        bytes[frame + 8] = static_cast<char>(width & 0xFF);
        return bytes;
    }
    fakes::FakeMessageBoxes messages_;
};

// Zero sizes and the largest sizes a JPEG can declare (whose byte count wraps
// in 32 bits) are refused, by the library or before the pixel block is set
// aside: no picture, one error box, the file closed, no memory taken.
TEST_F(JpegBugClassTest, EmptyAndOversizedFramesAreRefused) {
    const struct {
        unsigned height;
        unsigned width;
    } cases[] = {{0, 16}, {16, 0}, {65500, 65500}, {65535, 65535}};
    for (const auto& c : cases) {
        const std::string path = Store("frame.jpg", JpegDeclaring(c.height, c.width));
        messages_.shown.clear();
        const int descriptors = OpenDescriptorCount();
        const std::size_t heapBefore = HeapInUse();
        std::int32_t width = 0;
        std::int32_t height = 0;
        PixelBlock block = testing::ReadJpegShowing(path, width, height, messages_, "velmora");
        EXPECT_EQ(block, nullptr) << c.height << " x " << c.width;
        EXPECT_EQ(OpenDescriptorCount(), descriptors) << "file left open";
        EXPECT_LT(HeapInUse(), heapBefore + (1u << 20));
        ASSERT_EQ(messages_.shown.size(), 1u) << c.height << " x " << c.width;
        EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Error);
    }
}

// A progressive file makes the library set aside (and fill) coefficient
// buffers for the whole declared picture as soon as decoding starts: for
// 65535 x 65535 that is gigabytes, from a file of a few hundred bytes. The
// size must be refused before that. Read in a child process whose memory is
// capped (in the plain build; the sanitizer's heap does not fit under such a
// cap), and whose peak resident size is compared with its size before.
TEST_F(JpegBugClassTest, OversizedProgressiveFrameIsRefusedBeforeDecodingStarts) {
    const std::string path = Store("progressive.jpg", JpegDeclaring(65500, 65500, true));
    const robustness::ChildReport report = robustness::MeasureInChild([&path] {
        fakes::FakeMessageBoxes messages;
        std::int32_t width = 0;
        std::int32_t height = 0;
        PixelBlock block = testing::ReadJpegShowing(path, width, height, messages, "velmora");
        if (block != nullptr) return std::string("read a picture");
        return messages.shown.size() == 1 ? messages.shown[0].text : std::string("no single message");
    });
    EXPECT_EQ(report.text, "JpegFile :\nPicture too large");
    EXPECT_LT(report.peakGrowthKb, 64 * 1024) << "kilobytes taken while reading";
}

// The library gives up only after the pixel block was allocated and filled
// (a quantisation table with an impossible number after the scan): the block
// is freed, the file closed, and one fatal-error box says why. Counted with
// /proc/self/fd and the C heap, so the plain build checks it too.
TEST_F(JpegBugClassTest, RefusedAfterThePixelsWereAllocatedLeavesNothingBehind) {
    Bytes samples(256 * 256 * 3);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i % 251);
    const std::string source = dir_.File("big.jpg");
    fixtures::WriteJpeg(source, samples, 256, 256, 3);
    std::string bytes = fakes::TempDir::ReadBytes(source);
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
    // DQT with table number 9: the library accepts 0 to 3 only.
    const std::string badTable = std::string("\xFF\xDB\x00\x43\x09", 5) + std::string(64, '\x01');
    bytes.insert(bytes.size() - 2, badTable);
    const std::string path = Store("refused.jpg", bytes);

    // One read first, so that lazily made library state is not counted.
    std::int32_t width = 0;
    std::int32_t height = 0;
    EXPECT_EQ(testing::ReadJpegShowing(path, width, height, messages_, "velmora"), nullptr);
    messages_.shown.clear();

    const int descriptors = OpenDescriptorCount();
    const std::size_t heapBefore = HeapInUse();
    for (int round = 0; round < 20; ++round) {
        EXPECT_EQ(testing::ReadJpegShowing(path, width, height, messages_, "velmora"), nullptr);
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptors) << "file left open";
    // 20 leaked blocks would be 20 x 196608 bytes.
    EXPECT_LT(HeapInUse(), heapBefore + 65536);
    ASSERT_EQ(messages_.shown.size(), 20u);
    EXPECT_EQ(messages_.shown[0].caption, "JPEG Fatal Error");
    EXPECT_EQ(messages_.shown[0].text, "Bogus DQT index 9");
}
#endif

} // namespace
} // namespace velmora

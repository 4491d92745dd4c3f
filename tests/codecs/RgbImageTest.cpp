/*
 * Checks conversions on tightly packed rows of three bytes per pixel: exchanging red and blue,
 * reversing rows, doing both at once, padding rows to four-byte strides, copying single rows, and
 * the limits on allocation. Small literal pictures pin exact bytes, while larger generated ones
 * are compared with a result that a plain loop in the test computes. Blocks filled through BlockOf
 * are read back through Bytes, with the length stated again at each comparison.
 */
#include "codecs/RgbImage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace velmora {
namespace {

// Copies n bytes out so that whole ranges compare by value. The pointer must have at least n
// readable bytes behind it.
std::vector<std::uint8_t> Bytes(const std::uint8_t* p, std::size_t n) { return {p, p + n}; }

PixelBlock BlockOf(const std::vector<std::uint8_t>& bytes) {
    PixelBlock block = AllocatePixels(1, static_cast<std::int64_t>(bytes.size()));
    std::memcpy(block.get(), bytes.data(), bytes.size());
    return block;
}

TEST(RgbImage, SwapRedBlueExchangesFirstAndThirdByteAndUndoesItself) {
    PixelBlock block = BlockOf({10, 20, 30, 1, 2, 3});
    // Two pixels in one row: 10 20 30 becomes 30 20 10 and green stays in place. The exchange is
    // its own inverse, so the second call must restore the input.
    ASSERT_TRUE(SwapRedBlue(block.get(), 2, 1));
    EXPECT_EQ(Bytes(block.get(), 6), (std::vector<std::uint8_t>{30, 20, 10, 3, 2, 1}));
    ASSERT_TRUE(SwapRedBlue(block.get(), 2, 1));
    EXPECT_EQ(Bytes(block.get(), 6), (std::vector<std::uint8_t>{10, 20, 30, 1, 2, 3}));
}

TEST(RgbImage, SwapRedBlueOnLongRows) {
    // Long enough for the block-wise path, with a tail that is not.
    for (std::int32_t width : {16, 37, 1000}) {
        // Two rows with no padding between them; width 37 gives 2 x 111 = 222 bytes.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(width) * 2 * 3);
        // Bytes two apart differ by 26 or 27 modulo 256, so the first and third byte of a pixel
        // are never equal and a pixel left unswapped shows up.
        for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13 + i / 7);
        std::vector<std::uint8_t> expected = bytes;
        for (std::size_t i = 0; i < expected.size(); i += 3) std::swap(expected[i], expected[i + 2]);
        PixelBlock block = BlockOf(bytes);
        ASSERT_TRUE(SwapRedBlue(block.get(), width, 2));
        EXPECT_EQ(Bytes(block.get(), bytes.size()), expected) << width;
    }
}

TEST(RgbImage, FlipRowsReversesRowOrder) {
    // Each row is three bytes long. With three rows the middle one stays put, and with zero rows
    // the call succeeds and leaves the single byte alone.
    struct Case {
        int rows;
        std::vector<std::uint8_t> before;
        std::vector<std::uint8_t> after;
    };
    const Case cases[] = {
        {3, {1, 1, 1, 2, 2, 2, 3, 3, 3}, {3, 3, 3, 2, 2, 2, 1, 1, 1}},
        {2, {1, 1, 1, 2, 2, 2}, {2, 2, 2, 1, 1, 1}},
        {1, {7, 8, 9}, {7, 8, 9}},
        {0, {5}, {5}},
    };
    for (const Case& c : cases) {
        PixelBlock block = BlockOf(c.before);
        // The second argument is the row length in bytes, not pixels, so 3 here means one pixel
        // per row.
        EXPECT_TRUE(FlipRows(block.get(), 3, c.rows)) << c.rows;
        EXPECT_EQ(Bytes(block.get(), c.after.size()), c.after) << c.rows;
    }
}

TEST(RgbImage, SwapPixelOrderReversesRowsAndExchangesRedAndBlue) {
    // Odd and even row counts (a middle row is swapped alone), and rows long
    // enough for the block-wise path with a tail that is not.
    for (std::int32_t width : {1, 2, 17, 40}) {
        for (std::int32_t height : {1, 2, 3, 4}) {
            const std::size_t row = static_cast<std::size_t>(width) * 3;
            std::vector<std::uint8_t> bytes(row * static_cast<std::size_t>(height));
            for (std::size_t i = 0; i < bytes.size(); ++i)
                bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 5);
            std::vector<std::uint8_t> expected;
            // Builds the answer from the last row to the first, each pixel reversed. For 2 x 2 the
            // source positions come out as 8 7 6, 11 10 9, 2 1 0, 5 4 3.
            for (std::int32_t r = height - 1; r >= 0; --r) {
                for (std::size_t p = 0; p < row; p += 3) {
                    const std::uint8_t* pixel = bytes.data() + static_cast<std::size_t>(r) * row + p;
                    expected.insert(expected.end(), {pixel[2], pixel[1], pixel[0]});
                }
            }
            // The conversion works in place, so it gets a copy and the original stays available
            // for the round trip.
            std::vector<std::uint8_t> turned = bytes;
            SwapPixelOrder(turned.data(), width, height);
            EXPECT_EQ(turned, expected) << width << " x " << height;
            SwapPixelOrder(turned.data(), width, height);
            EXPECT_EQ(turned, bytes) << width << " x " << height << " back";
        }
    }
}

TEST(RgbImage, NullBlocksAreRefusedWithoutTouchingAnything) {
    EXPECT_FALSE(SwapRedBlue(nullptr, 2, 2));
    EXPECT_FALSE(FlipRows(nullptr, 6, 2));
    // No padded row has a length of -5, so finding it unchanged shows that a refused call leaves
    // the output argument alone.
    std::int32_t stride = -5;
    EXPECT_EQ(PadRowsToDword(nullptr, 2, 2, stride), nullptr);
    EXPECT_EQ(stride, -5);
}

// The stride is width x 3 rounded up to a multiple of four: 3 pixels take 9 bytes and become 12,
// while 4 pixels take exactly 12 and gain nothing.
TEST(RgbImage, DibStrideRoundsRowsUpToFourBytes) {
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 0},  {1, 4},  {2, 8},      {3, 12},
                                                           {4, 12}, {5, 16}, {1000, 3000}};
    for (auto [width, stride] : cases) EXPECT_EQ(DibStride(width), stride) << width;
}

TEST(RgbImage, PadRowsToDwordCopiesRowsToPaddedPositions) {
    // Width 1: each 3-byte row lands at a 4-byte stride, padding zero.
    PixelBlock one = BlockOf({10, 20, 30, 40, 50, 60});
    std::int32_t stride = 0;
    PixelBlock padded = PadRowsToDword(one.get(), 1, 2, stride);
    ASSERT_NE(padded, nullptr);
    EXPECT_EQ(stride, 4);
    EXPECT_EQ(Bytes(padded.get(), 8), (std::vector<std::uint8_t>{10, 20, 30, 0, 40, 50, 60, 0}));

    // Width 4: rows are already 12 bytes, the copy is unchanged.
    std::vector<std::uint8_t> rows(24);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i + 1);
    PixelBlock four = BlockOf(rows);
    PixelBlock same = PadRowsToDword(four.get(), 4, 2, stride);
    EXPECT_EQ(stride, 12);
    EXPECT_EQ(Bytes(same.get(), 24), rows);
    EXPECT_EQ(Bytes(four.get(), 24), rows); // the source is untouched
}

// A picture with no rows is valid: its allocation is not null, which keeps null free to mean
// failure. The stride is still worked out from the width, 5 x 3 = 15 rounded up to 16.
TEST(RgbImage, EmptyPicturePassesThroughConversions) {
    PixelBlock empty = AllocatePixels(5, 0);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(SwapRedBlue(empty.get(), 5, 0));
    EXPECT_TRUE(FlipRows(empty.get(), 15, 0));
    std::int32_t stride = 0;
    EXPECT_NE(PadRowsToDword(empty.get(), 5, 0, stride), nullptr);
    EXPECT_EQ(stride, 16);
}

TEST(RgbImage, RowCopiesLandAtRowTimesWidthTimesThree) {
    // Room for three rows of three pixels, 9 bytes each, filled with a marker. Row 2 starts at 2 x
    // 3 x 3 = 18, so byte 17 must keep the marker.
    std::vector<std::uint8_t> block(27, 0xEE);
    const std::uint8_t rgb[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    CopyRgbRow(rgb, 3, block.data(), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 18, block.end()),
              std::vector<std::uint8_t>(rgb, rgb + 9));
    EXPECT_EQ(block[17], 0xEE);

    const std::uint8_t gray[3] = {0, 128, 255};
    // Each grey value is written three times, filling bytes 9 to 17 of row 1.
    ExpandGrayRow(gray, 3, block.data(), 1);
    EXPECT_EQ(std::vector<std::uint8_t>(block.begin() + 9, block.begin() + 18),
              (std::vector<std::uint8_t>{0, 0, 0, 128, 128, 128, 255, 255, 255}));

    // A zero or negative width writes nothing, so the marker in the first byte survives.
    CopyRgbRow(rgb, 0, block.data(), 0);
    ExpandGrayRow(gray, -1, block.data(), 0);
    EXPECT_EQ(block[0], 0xEE);
}

TEST(RgbImage, AllocationSizeNeverWrapsAndHasACap) {
    EXPECT_EQ(AllocatePixels(65535, 65535), nullptr); // more than 2^32 bytes: refused, not wrapped
    EXPECT_EQ(AllocatePixels(-1, 10), nullptr);
    EXPECT_EQ(AllocatePixels(10, -1), nullptr);
    EXPECT_NE(AllocatePixels(0, 0), nullptr);
    EXPECT_TRUE(PixelCountAllowed(kMaxPixelCount, 1));
    // 2^14 x 2^14 is 268435456 pixels and passes, while one more column makes 268451840 and fails,
    // so the cap lies between those two.
    EXPECT_TRUE(PixelCountAllowed(1 << 14, 1 << 14));
    EXPECT_FALSE(PixelCountAllowed(kMaxPixelCount + 1, 1));
    EXPECT_FALSE(PixelCountAllowed((1 << 14) + 1, 1 << 14));
    // The product is zero here, yet the call refuses, so a side that is too large counts on its
    // own.
    EXPECT_FALSE(PixelCountAllowed(std::int64_t{1} << 40, 0));
}

} // namespace
} // namespace velmora

#include "resources/win32/PictureFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace velmora::winres {
namespace {

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// A square picture whose top row is opaque red and every other row is
// fully transparent green.
RgbaPicture RedTopRow(int size) {
    RgbaPicture picture{size, size, {}};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (y == 0)
                picture.rgba.insert(picture.rgba.end(), {255, 0, 0, 255});
            else
                picture.rgba.insert(picture.rgba.end(), {0, 255, 0, 0});
        }
    return picture;
}

TEST(IconFileTest, DirectoryPointsAtBottomUpImagesWithMasks) {
    const std::vector<RgbaPicture> pictures = {RedTopRow(16), RedTopRow(33)};
    const std::vector<std::uint8_t> file = IconFileBytes(pictures);
    ASSERT_GE(file.size(), 6u + 2 * 16);
    EXPECT_EQ(file[2], 1); // icon, not cursor
    EXPECT_EQ(file[4], 2); // two images

    std::size_t expectedOffset = 6 + 2 * 16;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const std::size_t entry = 6 + 16 * i;
        const int size = pictures[i].width;
        EXPECT_EQ(file[entry], size);
        EXPECT_EQ(file[entry + 6], 32); // bits per pixel
        const std::uint32_t bytes = Read32(file, entry + 8);
        const std::uint32_t offset = Read32(file, entry + 12);
        EXPECT_EQ(offset, expectedOffset);
        // Header, 32-bit colour rows, mask rows padded to 4 bytes.
        const std::size_t maskStride = (static_cast<std::size_t>(size) + 31) / 32 * 4;
        ASSERT_EQ(bytes, 40 + size * size * 4 + maskStride * size);
        ASSERT_LE(offset + bytes, file.size());
        EXPECT_EQ(Read32(file, offset + 8), static_cast<std::uint32_t>(2 * size)); // colour + mask height

        // The last colour row is the picture's top row: opaque red as BGRA.
        const std::size_t topRow = offset + 40 + static_cast<std::size_t>(size - 1) * size * 4;
        EXPECT_EQ(file[topRow], 0);
        EXPECT_EQ(file[topRow + 2], 255);
        EXPECT_EQ(file[topRow + 3], 255);
        // The mask marks the transparent rows, not the top row.
        const std::size_t mask = offset + 40 + static_cast<std::size_t>(size) * size * 4;
        EXPECT_EQ(file[mask], 0xFF) << "bottom row transparent";
        EXPECT_EQ(file[mask + static_cast<std::size_t>(size - 1) * maskStride], 0x00) << "top row opaque";
        expectedOffset += bytes;
    }
    EXPECT_EQ(file.size(), expectedOffset);
}

TEST(IconFileTest, RefusesPicturesAnIconCannotHold) {
    RgbaPicture wide{4, 2, std::vector<std::uint8_t>(4 * 2 * 4, 0)};
    RgbaPicture huge{257, 257, std::vector<std::uint8_t>(257 * 257 * 4, 0)};
    RgbaPicture shortData{4, 4, std::vector<std::uint8_t>(10, 0)};
    for (const RgbaPicture& bad : {wide, huge, shortData})
        EXPECT_TRUE(IconFileBytes(std::vector<RgbaPicture>{RedTopRow(16), bad}).empty()) << bad.width;
}

TEST(BitmapOrderPixelsTest, FlipsRowsSwapsBytesAndBlendsOverTheBackground) {
    // Top row: opaque red, transparent; bottom row: half-covering blue, opaque white.
    const RgbaPicture picture{2, 2, {255, 0, 0, 255, 9, 9, 9, 0, 0, 0, 255, 128, 255, 255, 255, 255}};
    const std::vector<std::uint8_t> pixels = BitmapOrderPixels(picture, Rgb{0, 0, 128});
    const std::vector<std::uint8_t> expected = {
        192, 0, 0,   255, 255, 255, // bottom row first: blue over navy, white
        0,   0, 255, 128, 0,   0,   // top row: red, the navy background
    };
    EXPECT_EQ(pixels, expected);
}

} // namespace
} // namespace velmora::winres

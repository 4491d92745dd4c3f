// Decodes generated pictures with both this reader and giflib and compares
// the pixels.
#include "codecs/GifDecoder.h"
#include "tests/codecs/CodecTestHelpers.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tests/support/TempDir.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <random>

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The first image of a GIF file as RGB through giflib (DGifSlurp).
Bytes DecodeWithGiflib(const std::string& path, int& width, int& height) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr) return {};
    Bytes out;
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& image = gif->SavedImages[0];
        // A colour table of the image's own takes precedence over the file-wide one, as the GIF
        // format requires.
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        width = image.ImageDesc.Width;
        height = image.ImageDesc.Height;
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        // RasterBits holds one palette index per byte with no padding between rows, so one counter
        // covers the picture. DGifSlurp has already put interlaced rows into display order.
        for (std::size_t i = 0; i < count; ++i) {
            const GifColorType colour = map->Colors[image.RasterBits[i]];
            out.insert(out.end(), {colour.Red, colour.Green, colour.Blue});
        }
    }
    // Closing frees SavedImages and the colour maps, so the colours are copied out first. A failed
    // slurp also ends here and returns an empty result, with width and height left as the caller
    // set them.
    DGifCloseFile(gif, &error);
    return out;
}

TEST(GiflibComparison, GeneratedPicturesDecodeAlike) {
    fakes::TempDir dir;
    struct Case {
        const char* name;
        int width;
        int height;
        int colours;
        bool interlaced;
        bool localTable;
        bool bands = false; // wide flat bands: long strings that wrap rows
    };
    const Case cases[] = {
        {"photo-like, 256 colours", 301, 199, 256, false, false},
        {"interlaced, local table of 16", 64, 37, 16, true, true},
        {"two colours", 17, 9, 2, false, false},
        {"interlaced photo-like", 120, 90, 256, true, false},
        {"flat bands", 517, 131, 64, false, false, true},
        {"interlaced flat bands", 211, 77, 64, true, true, true},
    };
    for (const Case& c : cases) {
        Bytes indexes = fixtures::PhotoLikeIndexes(c.width, c.height, static_cast<unsigned>(c.width));
        // Keeps the indexes inside the palette written below: with 16 colours, index 200 becomes
        // 8.
        for (auto& index : indexes) index = static_cast<std::uint8_t>(index % c.colours);
        if (c.bands) {
            for (int y = 0; y < c.height; ++y) {
                for (int x = 0; x < c.width; ++x) {
                    // The index steps up every 90 columns and every 7 rows: x = 180, y = 14 gives
                    // 2 + 2 = 4. This replaces the photo-like indexes made above.
                    indexes[static_cast<std::size_t>(y) * c.width + x] =
                        static_cast<std::uint8_t>((x / 90 + y / 7) % c.colours);
                }
            }
        }
        const std::string path = dir.File(std::string(c.name) + ".gif");
        fakes::TempDir::WriteBytes(
            path, fixtures::MakeSimpleGif(c.width, c.height, fixtures::RampPalette(c.colours), indexes,
                                          c.interlaced, c.localTable));
        int giflibWidth = 0, giflibHeight = 0;
        const Bytes expected = DecodeWithGiflib(path, giflibWidth, giflibHeight);
        // An empty result means that giflib could not read the generated file, so there is nothing
        // to compare with.
        ASSERT_FALSE(expected.empty()) << c.name;

        // Decoder order is RGB with the top row first, the same layout that DecodeWithGiflib
        // builds.
        PictureRead read = GifDecoder().GIFRead(path, {PixelOrder::Decoder});
        const PixelBlock& block = read.image.pixels;
        const std::int32_t width = read.image.width, height = read.image.height;
        ASSERT_NE(block, nullptr) << c.name << ": " << read.status.Text();
        EXPECT_EQ(width, giflibWidth);
        EXPECT_EQ(height, giflibHeight);
        EXPECT_EQ(testing::Pixels(block.get(), width, height), expected) << c.name;
    }
}

} // namespace
} // namespace velmora

// The WebP reader on the fuzz seeds (pictures made with cwebp and img2webp
// from known pixels) and on files it must refuse.
#include "codecs/WebpFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The build defines the macro as a string literal, which the compiler joins with the text after
// it.
const std::string kSeeds = VELMORA_FUZZ_CORPUS "/webp/";

Bytes FileBytes(const std::string& path) {
    const std::string text = fakes::TempDir::ReadBytes(path);
    return Bytes(text.begin(), text.end());
}

DecodedPicture Decode(Bytes bytes) { return DecodeWebp(bytes.data(), bytes.size()); }

// Rows are read as width x 3 bytes with no padding. Call this only after an Ok outcome, because a
// refused file has no pixels to copy. The cast comes first so that the product is computed in
// std::size_t.
Bytes PixelsOf(const DecodedPicture& decoded) {
    const std::size_t size = static_cast<std::size_t>(decoded.image.width) * decoded.image.height * 3;
    return Bytes(decoded.image.pixels.get(), decoded.image.pixels.get() + size);
}

TEST(WebpFileTest, AnAnimationGivesItsFirstFrame) {
    // The animation's first frame is lossless-12x8.webp encoded again
    // without loss; its second frame is a lossy one.
    const DecodedPicture animated = Decode(FileBytes(kSeeds + "animated-12x8.webp"));
    const DecodedPicture still = Decode(FileBytes(kSeeds + "lossless-12x8.webp"));
    ASSERT_EQ(animated.outcome, CodecOutcome::Ok);
    ASSERT_EQ(still.outcome, CodecOutcome::Ok);
    EXPECT_EQ(animated.image.width, 12);
    EXPECT_EQ(animated.image.height, 8);
    // Both frames share one size, so only the pixels, 12 x 8 x 3 = 288 bytes, can tell the first
    // frame from the lossy second one.
    EXPECT_EQ(PixelsOf(animated), PixelsOf(still));
}

TEST(WebpFileTest, AlphaIsCompositedOverBlackInBitmapOrder) {
    // lossless-alpha-9x7.webp holds these R G B A pixels (rows top first).
    const auto sample = [](int x, int y, int c) { return (x * 29 + y * 5 + c * 80) & 255; };
    const DecodedPicture decoded = Decode(FileBytes(kSeeds + "lossless-alpha-9x7.webp"));
    ASSERT_EQ(decoded.outcome, CodecOutcome::Ok);
    ASSERT_EQ(decoded.image.width, 9);
    ASSERT_EQ(decoded.image.height, 7);
    const Bytes pixels = PixelsOf(decoded);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 9; ++x) {
            const int alpha = sample(x, y, 3);
            // Bitmap order puts the bottom row first, so y = 0 is found in row 6, which starts at
            // byte 6 x 9 x 3 = 162.
            const std::uint8_t* bgr = &pixels[((6 - y) * 9 + x) * 3];
            for (int c = 0; c < 3; ++c) {
                // Adding 127 before dividing by 255 rounds to the nearest value. Red 39 with alpha
                // 23 gives (897 + 127) / 255 = 4.
                const int expected = alpha == 0 ? 0 : (sample(x, y, c) * alpha + 127) / 255;
                ASSERT_EQ(bgr[2 - c], expected) << x << "," << y << " channel " << c;
            }
        }
    }
}

TEST(WebpFileTest, DamagedAndHostileFilesAreRefusedWithTheirReason) {
    const Bytes lossy = FileBytes(kSeeds + "lossy-12x8.webp");
    ASSERT_FALSE(lossy.empty());
    // The RIFF header takes 12 bytes and the chunk header 8, so the frame data starts at byte 20.
    // The container stays intact and only the picture data is broken, hence Corrupt rather than
    // NotAPicture.
    Bytes damaged = lossy;
    // The VP8 frame header's start code (after the 3-byte frame tag).
    damaged[20 + 3] ^= 0xff;
    // An animation's canvas of 20000 x 20000 (beyond the pixel cap), with
    // its ANIM chunk and one tiny frame.
    Bytes hugeCanvas = {'R', 'I', 'F', 'F', 0,  0, 0, 0, 'W',  'E', 'B', 'P',
                        'V', 'P', '8', 'X', 10, 0, 0, 0, 0x02, 0,   0,   0};
    // Canvas sides are stored as the side minus one, in three bytes with the lowest first: 0x4e1f
    // is 19999.
    for (int side = 0; side < 2; ++side) hugeCanvas.insert(hugeCanvas.end(), {0x1f, 0x4e, 0x00}); // 19999
    hugeCanvas.insert(hugeCanvas.end(), {'A', 'N', 'I', 'M', 6, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    const Bytes frame = FileBytes(kSeeds + "lossless-12x8.webp");
    // A frame's payload is a 16-byte header followed by the still picture's chunks without their
    // 12-byte RIFF header.
    const std::uint32_t frameBytes = 16 + static_cast<std::uint32_t>(frame.size() - 12);
    // Only the two low bytes of the size are filled in, so the seed must keep this payload below
    // 65536 bytes.
    hugeCanvas.insert(hugeCanvas.end(), {'A', 'N', 'M', 'F', static_cast<std::uint8_t>(frameBytes),
                                         static_cast<std::uint8_t>(frameBytes >> 8), 0, 0});
    // Offset 0,0, then width and height minus one (11 and 7 for 12 x 8), a duration of 100 and no
    // flags.
    hugeCanvas.insert(hugeCanvas.end(), {0, 0, 0, 0, 0, 0, 11, 0, 0, 7, 0, 0, 100, 0, 0, 0});
    hugeCanvas.insert(hugeCanvas.end(), frame.begin() + 12, frame.end());
    // The RIFF size leaves out the first eight bytes and can be filled in only once all chunks are
    // appended.
    const std::uint32_t riffBytes = static_cast<std::uint32_t>(hugeCanvas.size() - 8);
    for (int i = 0; i < 4; ++i) hugeCanvas[4 + i] = static_cast<std::uint8_t>(riffBytes >> (8 * i));
    const struct {
        const char* name;
        Bytes file;
        CodecOutcome failure;
    } cases[] = {
        {"text", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'e', 'b', 'p', '!', '!', '!'},
         CodecOutcome::NotAPicture},
        {"empty", Bytes{}, CodecOutcome::NotAPicture},
        {"damaged picture data", damaged, CodecOutcome::Corrupt},
        {"20000 x 20000 canvas", hugeCanvas, CodecOutcome::TooLarge},
    };
    for (const auto& c : cases) {
        const DecodedPicture decoded = Decode(c.file);
        EXPECT_EQ(decoded.outcome, c.failure) << c.name;
        EXPECT_FALSE(decoded.image.pixels) << c.name;
    }
    // Tries each shorter prefix, from no bytes to one byte short of the whole. The reason may vary
    // with where the cut falls, so only success is ruled out.
    for (std::size_t size = 0; size < lossy.size(); ++size) {
        const DecodedPicture decoded = Decode(Bytes(lossy.begin(), lossy.begin() + size));
        EXPECT_NE(decoded.outcome, CodecOutcome::Ok) << size << " bytes";
    }
}

} // namespace
} // namespace velmora

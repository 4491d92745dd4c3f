/*
 * Checks how a path becomes a picture: its ending picks the format, ReadPicture decodes the file,
 * and the result carries pixels, notices and a status. Pictures are mostly built in a temporary
 * directory, so the expected bytes can be worked out by hand; the decoder-order test reads the
 * fuzz corpus instead. Pixels are compared in bitmap order, bottom row first and blue, green, red
 * in each pixel. The tests also hold the line between success, tolerated defects and failures,
 * which differ in whether pixels and notices are present.
 */
#include "codecs/BmpCodec.h"
#include "codecs/PictureReader.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies width * height * 3 bytes, so it relies on rows without padding between them. A picture
// without pixels gives an empty vector rather than a read through null. The cast comes first so
// that the product is computed in std::size_t, not in the narrower type of the sizes.
Bytes PixelsOf(const RgbImage& image) {
    if (!image.pixels) return {};
    return {image.pixels.get(),
            image.pixels.get() + static_cast<std::size_t>(image.width) * image.height * 3};
}

// The last ending decides, in any letter case: "/p/x.jpg.bmp" is a BMP. The dot is part of the
// ending, so "bmp" is Unknown while ".jpg", with nothing before the dot, is still a JPEG.
TEST(FormatByEndingTest, LooksAtTheEndingOnly) {
    const struct {
        const char* path;
        PictureFormat format;
    } cases[] = {
        {"/p/photo.jpg", PictureFormat::Jpeg},
        {"/p/photo.JpG", PictureFormat::Jpeg},
        {".jpg", PictureFormat::Jpeg},
        {"/p/anim.GIF", PictureFormat::Gif},
        {"/p/x.jpg.bmp", PictureFormat::Bmp},
        {"/p/photo.jpeg", PictureFormat::Jpeg},
        {"/p/PHOTO.JPEG", PictureFormat::Jpeg},
        {"/p/photo.JpEg", PictureFormat::Jpeg},
        {".jpeg", PictureFormat::Jpeg},
        {"/p/photo.jpeg.bmp", PictureFormat::Bmp},
        {"/p/photo.jpe", PictureFormat::Unknown},
        {"bmp", PictureFormat::Unknown},
        {"", PictureFormat::Unknown},
        {"/p/photo.png", PictureFormat::Png},
        {"/p/PHOTO.Png", PictureFormat::Png},
        {"/p/photo.webp", PictureFormat::Webp},
        {"/p/photo.WebP", PictureFormat::Webp},
        {".webp", PictureFormat::Webp},
        {"webp", PictureFormat::Unknown},
        {"/p/photo.png.bmp", PictureFormat::Bmp},
        {"/p/photo.webp.bmp", PictureFormat::Bmp},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatByEnding(c.path), c.format) << c.path;
}

TEST(ReadPictureTest, EveryReaderHandsBackBitmapOrder) {
    fakes::TempDir dir;
    // Top row red, green; bottom row blue, white.
    const fixtures::Palette palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    // The last list holds palette indexes, top row first: 0, 1 are red, green and 2, 3 are blue,
    // white.
    dir.Write("four.gif", fixtures::MakeSimpleGif(2, 2, palette, {0, 1, 2, 3}));
    // Bitmap order: bottom row first, each pixel blue, green, red.
    const Bytes expected = {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0};
    PictureRead gif = ReadPicture(dir.File("four.gif"));
    EXPECT_TRUE(gif.notices.empty());
    EXPECT_TRUE(gif.status.IsOk()) << gif.status.Text();
    EXPECT_EQ(PixelsOf(gif.image), expected);

    // The expected bytes go in as the picture, so reading the file back must return them
    // unchanged. A row is 2 * 3 = 6 bytes, which a BMP file pads to 8; the two padding bytes must
    // not turn up in the pixels.
    const CodecStatus written = BmpCodec().Write(dir.File("four.bmp"), expected.data(), 2, 2);
    ASSERT_TRUE(written.IsOk()) << written.Text();
    PictureRead bmp = ReadPicture(dir.File("four.bmp"));
    EXPECT_TRUE(bmp.notices.empty());
    EXPECT_EQ(PixelsOf(bmp.image), expected);

#ifdef VELMORA_HAVE_JPEG
    // A flat colour survives JPEG compression exactly enough to tell the
    // channel order: red 200, green 100, blue 30.
    Bytes samples;
    for (int i = 0; i < 16 * 16; ++i) samples.insert(samples.end(), {200, 100, 30});
    fixtures::WriteJpeg(dir.File("flat.jpg"), samples, 16, 16, 3, 100);
    PictureRead jpeg = ReadPicture(dir.File("flat.jpg"));
    // An assertion, because the lines below index into the pixels, which a failed read leaves
    // null.
    ASSERT_TRUE(jpeg.Succeeded());
    EXPECT_TRUE(jpeg.notices.empty());
    // Blue comes first in bitmap order. With the channels swapped, byte 0 would be about 200
    // instead of 30, far outside the tolerance of 2 that allows for lossy compression.
    EXPECT_NEAR(jpeg.image.pixels[0], 30, 2);
    EXPECT_NEAR(jpeg.image.pixels[2], 200, 2);
#endif
}

TEST(ReadPictureTest, AFailedReadLeavesNoPixelsAndOneMessage) {
    fakes::TempDir dir;
    // The signature is neither GIF87a nor GIF89a, so the file is refused for its version, not for
    // being cut short.
    dir.Write("old.gif", "GIF88a------");
    const std::string missingBmp = dir.File("missing.bmp");
    const struct {
        // Owned strings, because dir.File and the joined messages are temporaries that end with
        // the table's initialiser.
        std::string path;
        Notice message;
        CodecOutcome outcome;
    } cases[] = {
        {missingBmp, {"Can't open file for reading :\n" + missingBmp}, CodecOutcome::CannotOpen},
        {dir.File("old.gif"), {"Error, Bad GIF Version number"}, CodecOutcome::Unsupported},
#ifdef VELMORA_HAVE_JPEG
        {dir.File("missing.jpg"),
         {"JPEG :\nCan't open " + dir.File("missing.jpg") + "\n"},
         CodecOutcome::CannotOpen},
#else
        {dir.File("missing.jpg"),
         {"JPEG :\nThis build of the program cannot read JPEG pictures:\n" + dir.File("missing.jpg") + "\n"},
         CodecOutcome::Unsupported},
#endif
        {dir.File("missing.png"),
         {"PNG :\nCan't open " + dir.File("missing.png") + "\nThe file cannot be opened.\n"},
         CodecOutcome::CannotOpen},
        {dir.File("missing.WEBP"),
         {"WebP :\nCan't open " + dir.File("missing.WEBP") + "\nThe file cannot be opened.\n"},
         CodecOutcome::CannotOpen},
        {dir.File("photo.tif"),
         {"Not a .jpg, .jpeg, .gif, .bmp, .png or .webp picture:\n" + dir.File("photo.tif")},
         CodecOutcome::NotAPicture},
    };
    for (const auto& c : cases) {
        PictureRead read = ReadPicture(c.path);
        EXPECT_FALSE(read.Succeeded()) << c.path;
        EXPECT_EQ(read.image.pixels, nullptr) << c.path;
        EXPECT_EQ(read.image.width, 0);
        // Compares the whole list, so a second notice fails the test as surely as a missing one.
        EXPECT_EQ(read.notices, Notices{c.message}) << c.path;
        EXPECT_EQ(read.status.Outcome(), c.outcome) << c.path;
        EXPECT_EQ(read.status.Text(), c.message.text) << c.path;
    }
}

// Asked for decoder order, every reader gives the picture its bitmap-order
// read gives, turned over, with the same outcome and nothing to show.
TEST(ReadPictureTest, DecoderOrderIsTheBitmapOrderReadTurnedOver) {
    const std::string corpus = VELMORA_FUZZ_CORPUS;
    for (const std::string& name :
         {std::string("/png/interlaced-rgb-9x9.png"), std::string("/png/rgb16-key-3x2.png"),
          std::string("/webp/lossy-alpha-9x7.webp"), std::string("/webp/animated-12x8.webp")}) {
        const std::string path = corpus + name;
        GifGlobalColors colours;
        const PictureRead bitmap = ReadPicture(path, FormatByEnding(path), colours);
        const PictureRead decoder = ReadPicture(path, FormatByEnding(path), colours, {PixelOrder::Decoder});
        // The bitmap-order read is the yardstick for the rest of the loop, so the test stops here
        // if it fails, for instance when the corpus isn't at its path.
        ASSERT_TRUE(bitmap.status.IsOk()) << name << ": " << bitmap.status.Text();
        EXPECT_TRUE(decoder.status.IsOk()) << name;
        EXPECT_TRUE(decoder.notices.empty()) << name;
        ASSERT_EQ(std::pair(decoder.image.width, decoder.image.height),
                  std::pair(bitmap.image.width, bitmap.image.height))
            << name;
        // SwapPixelOrder works in place, so it gets a copy made with the bitmap read's size. The
        // sizes were asserted equal above, which leaves only the pixels to differ.
        Bytes turned = PixelsOf(bitmap.image);
        SwapPixelOrder(turned.data(), bitmap.image.width, bitmap.image.height);
        EXPECT_EQ(PixelsOf(decoder.image), turned) << name;
    }
}

// Between success and failure: the picture is kept and Succeeded() holds, yet the outcome is
// Tolerated and the defect is told only in the status text. Notices stay empty, unlike after a
// failed read, where the same text appears in both places.
TEST(ReadPictureTest, AToleratedDefectKeepsThePictureWithoutABox) {
    fakes::TempDir dir;
    fixtures::GifImageLayout image;
    image.width = image.height = 1;
    // Must agree with the 2 given to LzwEncode and PackCodes: a GIF decoder starts with codes one
    // bit wider than this, here 3 bits, and would misread data packed otherwise.
    image.minCodeSize = 2;
    image.data = fixtures::SubBlocks(fixtures::PackCodes(fixtures::LzwEncode({1}, 2), 2));
    const fixtures::Palette palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    fixtures::GifBuilder gif;
    // GIF defines the pixel aspect ratio as (value + 15) / 64, so 17 gives 32 / 64 = 0.5, a pixel
    // half as wide as it is tall.
    gif.Header().Screen(1, 1, palette, 17).Image(image).Trailer(); // pixels taller than wide
    dir.Write("tall.gif", gif.Bytes());
    PictureRead read = ReadPicture(dir.File("tall.gif"));
    ASSERT_TRUE(read.Succeeded());
    EXPECT_TRUE(read.notices.empty());
    EXPECT_EQ(read.status.Outcome(), CodecOutcome::Tolerated);
    EXPECT_EQ(read.status.Text(), "Non-square pixels in GIF image.\nIgnoring that fact...");
    EXPECT_EQ(PixelsOf(read.image), (Bytes{0, 255, 0})); // green, in bitmap order
}

} // namespace
} // namespace velmora

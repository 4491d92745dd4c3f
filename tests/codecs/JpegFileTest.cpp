/*
 * Writes small JPEG files into a temporary directory, decodes them and checks the pixels, sizes
 * and messages that come back. Most tests go through the fixture's Read, which collects message
 * boxes in messages_ and checks that no file stays open; those for scaling, row bands and header
 * sizes call JpegFile directly and look at its result. Expected pixels come from a plain libjpeg
 * loop, from a whole decode of the same file, or from flat colours known beforehand. Damaged
 * inputs are made by cutting or patching the bytes of a good file. GoogleTest builds a new fixture
 * for each test, so box counts start at zero.
 */
#include "codecs/JpegFile.h"
#include "tests/codecs/CodecTestHelpers.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tests/support/FakeServices.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

extern "C" {
#include <jpeglib.h>
}

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;
using fakes::OpenDescriptorCount;
using testing::Pixels;

// Passed to the reader as the caption for its own messages. Errors and warnings raised by libjpeg
// are expected under other captions, which lets the tests tell the two kinds apart.
constexpr char kAppName[] = "velmora";

// The picture as a bare libjpeg loop with default parameters decodes it.
Bytes DecodeWithLibjpeg(const std::string& path, int& components) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    // The standard error manager ends the process on a fatal error, so this helper is meant for
    // well-formed files.
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output fields are read after jpeg_start_decompress, which settles them for the chosen
    // output colour space.
    components = info.output_components;
    Bytes out(static_cast<std::size_t>(info.output_width) * info.output_height * info.output_components);
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the row address is worked out anew for
        // each call.
        JSAMPROW row = out.data() + static_cast<std::size_t>(info.output_scanline) * info.output_width *
                                        info.output_components;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return out;
}

// Interleaved samples, top row first, that differ by column, row and component, so that shifted or
// swapped data shows up. Values wrap at 256: x = 36, y = 20, c = 2 gives 252 + 60 + 160 = 472,
// stored as 216.
Bytes Gradient(int width, int height, int components) {
    Bytes samples;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < components; ++c) {
                samples.push_back(static_cast<std::uint8_t>((x * 7 + y * 3 + c * 80) & 0xFF));
            }
        }
    }
    return samples;
}

class JpegReadTest : public ::testing::Test {
protected:
    // Compares the number of open descriptors before and after, so tests of failing reads also
    // check that the file was closed. A null block means that the read failed.
    PixelBlock Read(const std::string& path, std::int32_t& width, std::int32_t& height) {
        const int openBefore = OpenDescriptorCount();
        PixelBlock block = testing::ReadJpegShowing(path, width, height, messages_, kAppName);
        EXPECT_EQ(OpenDescriptorCount(), openBefore) << "file left open";
        return block;
    }
    fakes::TempDir dir_;
    fakes::FakeMessageBoxes messages_;
};

// Neither 37 nor 21 is a multiple of 8, so the picture ends in partly used blocks on the right and
// at the bottom, which must be cropped.
TEST_F(JpegReadTest, ColourAndGrayPicturesMatchTheLibrarysOutput) {
    for (int components : {3, 1}) {
        const std::string path = dir_.File("picture" + std::to_string(components) + ".jpg");
        fixtures::WriteJpeg(path, Gradient(37, 21, components), 37, 21, components);
        int libraryComponents = 0;
        const Bytes library = DecodeWithLibjpeg(path, libraryComponents);
        // Makes sure that the one-component file really decodes as gray; the tripling of samples
        // below relies on it.
        ASSERT_EQ(libraryComponents, components);

        std::int32_t width = 0, height = 0;
        PixelBlock block = Read(path, width, height);
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(messages_.shown.empty());
        ASSERT_EQ(width, 37);
        ASSERT_EQ(height, 21);
        Bytes expected;
        for (std::uint8_t sample : library) {
            // Gray samples come out as three equal bytes.
            expected.insert(expected.end(), components == 1 ? 3 : 1, sample);
        }
        EXPECT_EQ(Pixels(block.get(), width, height), expected) << components << " components";
    }
}

TEST_F(JpegReadTest, RowsArePackedWithoutPadding) {
    // Width 3: row r begins at byte 9 r. Flat rows of distinct gray levels.
    Bytes samples;
    // Three pixels of three equal samples per row, with levels 0, 30, up to 210.
    for (int row = 0; row < 8; ++row)
        samples.insert(samples.end(), 3 * 3, static_cast<std::uint8_t>(row * 30));
    const std::string path = dir_.File("narrow.jpg");
    fixtures::WriteJpeg(path, samples, 3, 8, 3, 100);
    std::int32_t width = 0, height = 0;
    PixelBlock block = Read(path, width, height);
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(width, 3);
    for (int row = 0; row < 8; ++row) {
        // The tolerance allows for JPEG loss yet stays below half the step of 30, so a
        // neighbouring row's level can't pass. If rows were padded to 12 bytes, byte 63 would fall
        // in row 5 (150) instead of row 7 (210).
        EXPECT_NEAR(block[static_cast<std::size_t>(9 * row)], row * 30, 12) << row;
    }
}

TEST_F(JpegReadTest, AScaleRequestDecodesAtThatManyEighthsInEitherOrder) {
    const std::string path = dir_.File("scaled.jpg");
    fixtures::WriteJpeg(path, Gradient(37, 21, 3), 37, 21, 3);
    // Sizes round up: at 4/8, 37 x 21 becomes 18.5 x 10.5, hence 19 x 11. Requests outside 1 to 8
    // are clamped, so 0 gives the size of 1/8 and 12 gives full size.
    const struct {
        int eighths;
        std::int32_t width, height;
    } cases[] = {{8, 37, 21}, {4, 19, 11}, {2, 10, 6}, {1, 5, 3}, {0, 5, 3}, {12, 37, 21}};
    for (const auto& c : cases) {
        const PictureRead decoder = JpegFile().Read(path, {PixelOrder::Decoder, c.eighths});
        const PictureRead bitmap = JpegFile().Read(path, {PixelOrder::Bitmap, c.eighths});
        ASSERT_TRUE(decoder.Succeeded() && bitmap.Succeeded()) << c.eighths;
        EXPECT_TRUE(decoder.notices.empty()) << c.eighths;
        EXPECT_EQ(decoder.image.width, c.width) << c.eighths;
        EXPECT_EQ(decoder.image.height, c.height) << c.eighths;
        Bytes turned = Pixels(decoder.image.pixels.get(), c.width, c.height);
        // Turns a copy of the decoder-order pixels into bitmap order, so both reads must agree
        // byte for byte after the conversion.
        SwapPixelOrder(turned.data(), c.width, c.height);
        EXPECT_EQ(Pixels(bitmap.image.pixels.get(), bitmap.image.width, bitmap.image.height), turned)
            << c.eighths;
    }
}

TEST_F(JpegReadTest, ABandOfRowsGivesExactlyThoseRowsOfTheWholeDecode) {
    // Odd sizes and several row groups of 4:2:0 colour, and grey.
    constexpr int kWidth = 61, kHeight = 203;
    // firstRow and endRow count full-size rows, with endRow exclusive. The band is scaled with its
    // start rounded down and its end rounded up, then widened by one row at either side within the
    // picture. Rows 37 to 120 at 3/8 give 13.875 and 45, so 13 and 45, widened to 12 and 46: 34
    // rows from row 12.
    const struct {
        int components, eighths, firstRow, endRow;
        std::int32_t bandFirst, bandRows; // in decoded rows
    } cases[] = {
        {3, 8, 100, 150, 99, 52},  // one row more on either side
        {3, 8, 0, 10, 0, 11},      // from the top
        {3, 8, 190, 203, 189, 14}, // to the bottom
        {3, 4, 101, 151, 49, 28},  // 50 / 2 and the rounding of both ends
        {3, 3, 37, 120, 12, 34},   {1, 8, 17, 40, 16, 25}, {3, 8, 0, 0, 0, 203}, // endRow 0: all rows
        {3, 8, 150, 100, 0, 203},                                                // an empty range: all rows
    };
    for (const char* name : {"colour.jpg", "grey.jpg"}) {
        const int components = name[0] == 'c' ? 3 : 1;
        fixtures::WriteJpeg(dir_.File(name), Gradient(kWidth, kHeight, components), kWidth, kHeight,
                            components);
    }
    for (const auto& c : cases) {
        const std::string path = dir_.File(c.components == 3 ? "colour.jpg" : "grey.jpg");
        for (const PixelOrder order : {PixelOrder::Decoder, PixelOrder::Bitmap}) {
            const PictureRead whole = JpegFile().Read(path, {order, c.eighths});
            const PictureRead band = JpegFile().Read(path, {order, c.eighths, c.firstRow, c.endRow});
            ASSERT_TRUE(whole.Succeeded() && band.Succeeded()) << c.firstRow;
            EXPECT_TRUE(band.notices.empty());
            // The band's first row is counted from the top of the picture in both pixel orders,
            // though bitmap order stores the bottom row first.
            ASSERT_EQ(band.firstRow, c.bandFirst) << c.firstRow << " at " << c.eighths;
            ASSERT_EQ(band.image.height, c.bandRows) << c.firstRow << " at " << c.eighths;
            ASSERT_EQ(band.image.width, whole.image.width);
            // The band's rows, top first, against the same rows of the whole.
            const std::size_t rowBytes = static_cast<std::size_t>(whole.image.width) * 3;
            for (std::int32_t y = 0; y < band.image.height; ++y) {
                // Bitmap order needs both indexes mirrored, each against its own height. For the
                // band of 52 rows from row 99, y = 0 is stored row 51 of the band and row 202 - 99
                // = 103 of the whole.
                const std::int32_t inBand = order == PixelOrder::Bitmap ? band.image.height - 1 - y : y;
                const std::int32_t inWhole = order == PixelOrder::Bitmap
                                                 ? whole.image.height - 1 - (c.bandFirst + y)
                                                 : c.bandFirst + y;
                // The match is exact, edge rows included: with 4:2:0 colour their upsampled values
                // can depend on rows outside the band.
                ASSERT_EQ(0, std::memcmp(band.image.pixels.get() + inBand * rowBytes,
                                         whole.image.pixels.get() + inWhole * rowBytes, rowBytes))
                    << c.components << " components, " << c.eighths << "/8, rows " << c.firstRow << "-"
                    << c.endRow << ", band row " << y;
            }
        }
    }
}

TEST_F(JpegReadTest, TheHeaderAloneGivesTheDeclaredSize) {
    const std::string jpeg = dir_.File("sized.jpg");
    fixtures::WriteJpeg(jpeg, Gradient(37, 21, 3), 37, 21, 3);
    const std::string cut = dir_.File("cut.jpg");
    {
        std::FILE* file = std::fopen(cut.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite("\xFF\xD8\xFF", 1, 3, file); // a start marker and nothing after it
        std::fclose(file);
    }
    // The size comes from the frame header. A file that ends before that header and a file that
    // doesn't exist both give no value.
    EXPECT_EQ(JpegFile().ReadSize(jpeg), (PictureSize{37, 21}));
    EXPECT_EQ(JpegFile().ReadSize(cut), std::nullopt);
    EXPECT_EQ(JpegFile().ReadSize(dir_.File("absent.jpg")), std::nullopt);
    EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(JpegReadTest, MissingFileShowsTheCantOpenBox) {
    const std::string path = dir_.File("absent.jpg");
    std::int32_t width = -1, height = -1;
    EXPECT_EQ(Read(path, width, height), nullptr);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].text, "JPEG :\nCan't open " + path + "\n");
    EXPECT_EQ(messages_.shown[0].caption, kAppName);
    EXPECT_EQ(messages_.shown[0].buttons, MessageButtons::Ok);
}

TEST_F(JpegReadTest, NotAJpegFileShowsTheLibrarysFatalError) {
    dir_.Write("text.jpg", "Hello, this is text.\n");
    std::int32_t width = 0, height = 0;
    EXPECT_EQ(Read(dir_.File("text.jpg"), width, height), nullptr);
    ASSERT_EQ(messages_.shown.size(), 1u);
    // 0x48 and 0x65 are the letters "He" that begin the text, where a JPEG file has the start
    // marker FF D8.
    EXPECT_EQ(messages_.shown[0].text, "Not a JPEG file: starts with 0x48 0x65");
    EXPECT_EQ(messages_.shown[0].caption, "JPEG Fatal Error");
    EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Error);
}

TEST_F(JpegReadTest, FatalErrorAfterTheRowsWereDecodedFreesTheBlock) {
    // A second frame header after the scan: the library gives up in
    // jpeg_finish_decompress, when the block is already full (the sanitizer
    // build checks that it is freed).
    const std::string path = dir_.File("picture.jpg");
    fixtures::WriteJpeg(path, Gradient(32, 16, 3), 32, 16, 3);
    std::string bytes = fakes::TempDir::ReadBytes(path);
    // FF C0 marks a baseline frame header. In scan data an FF byte is followed by a zero or a
    // restart code, so the search finds the header itself.
    const std::size_t frame = bytes.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // The big-endian length counts its own two bytes but not the marker, hence 2 + length below.
    // With three components it is 17, so 19 bytes are copied. The unsigned casts keep bytes above
    // 127 from turning negative.
    const std::size_t length =
        (static_cast<unsigned char>(bytes[frame + 2]) << 8) | static_cast<unsigned char>(bytes[frame + 3]);
    // The last two bytes are the end marker. Inserting just before it puts the second header after
    // all the scan data.
    bytes.insert(bytes.size() - 2, bytes.substr(frame, 2 + length));
    dir_.Write("twice.jpg", bytes);
    std::int32_t width = 0, height = 0;
    EXPECT_EQ(Read(dir_.File("twice.jpg"), width, height), nullptr);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].caption, "JPEG Fatal Error");
    EXPECT_EQ(messages_.shown[0].text, "Invalid JPEG file structure: two SOF markers");
}

TEST_F(JpegReadTest, TruncatedPictureWarnsOnceAndKeepsItsSize) {
    const std::string path = dir_.File("picture.jpg");
    fixtures::WriteJpeg(path, Gradient(120, 80, 3), 120, 80, 3);
    const std::string bytes = fakes::TempDir::ReadBytes(path);
    // Half the file keeps the headers and loses part of the scan, so the size is known and libjpeg
    // fills in what is missing.
    dir_.Write("cut.jpg", bytes.substr(0, bytes.size() / 2));
    std::int32_t width = 0, height = 0;
    PixelBlock block = Read(dir_.File("cut.jpg"), width, height);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(height, 80);
    // Missing data is a warning and not a failure: the block is kept, and one box is expected
    // however many warnings the decoding raises.
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].caption, "JPEG Error");
    EXPECT_EQ(messages_.shown[0].text, "Premature end of JPEG file");
    EXPECT_EQ(messages_.shown[0].buttons, MessageButtons::Ok);
}

TEST_F(JpegReadTest, OversizedPictureIsRefusedBeforeAllocating) {
    // A small picture whose frame header claims 20000 x 20000 pixels.
    const std::string path = dir_.File("small.jpg");
    fixtures::WriteJpeg(path, Gradient(16, 16, 3), 16, 16, 3);
    std::string bytes = fakes::TempDir::ReadBytes(path);
    const std::size_t frame = bytes.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    // After the marker come two length bytes and one precision byte, then the height at offset 5
    // and the width at offset 7, both big-endian. 20000 is 0x4E20, so 0x4E goes first and 0x20
    // second.
    bytes[frame + 5] = bytes[frame + 7] = static_cast<char>(20000 >> 8);
    bytes[frame + 6] = bytes[frame + 8] = static_cast<char>(20000 & 0xFF);
    dir_.Write("huge.jpg", bytes);
    std::int32_t width = 0, height = 0;
    EXPECT_EQ(Read(dir_.File("huge.jpg"), width, height), nullptr);
    ASSERT_EQ(messages_.shown.size(), 1u);
    // libjpeg itself accepts 20000 x 20000, so the limit is the reader's own, and its message
    // carries the application's caption. At three bytes per pixel the block would take 1.2 billion
    // bytes.
    EXPECT_EQ(messages_.shown[0].text, "JpegFile :\nPicture too large");
    EXPECT_EQ(messages_.shown[0].caption, kAppName);
    EXPECT_EQ(messages_.shown[0].icon, MessageIcon::Error);
}

TEST_F(JpegReadTest, CmykPicturesAreConvertedToRgb) {
    // libjpeg writes CMYK files with an Adobe marker and stores the inks as
    // given; such files hold inverted inks (255 = no ink).
    const std::string path = dir_.File("cmyk.jpg");
    Bytes samples;
    // Full magenta ink and no cyan, yellow or black, which should come out as RGB 255, 0, 255.
    for (int i = 0; i < 16 * 16; ++i) samples.insert(samples.end(), {255, 0, 255, 255});
    std::FILE* file = std::fopen(path.c_str(), "wb");
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = info.image_height = 16;
    info.input_components = 4;
    // The input colour space must be set before jpeg_set_defaults, which derives the file's colour
    // space from it. The quality follows the defaults because they would reset it.
    info.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = samples.data() + static_cast<std::size_t>(info.next_scanline) * 16 * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Writes out the buffered data and the end marker, so it must run before the file is closed.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(file);

    std::int32_t width = 0, height = 0;
    PixelBlock block = Read(path, width, height);
    ASSERT_NE(block, nullptr);
    // The picture is one flat colour, so the first pixel stands for the rest; the margin of 3
    // covers rounding in the lossy coding.
    EXPECT_NEAR(block[0], 255, 3);
    EXPECT_NEAR(block[1], 0, 3);
    EXPECT_NEAR(block[2], 255, 3);
}

} // namespace
} // namespace velmora

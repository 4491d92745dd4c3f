/*
 * Feeds the GIF decoder files built byte by byte and checks the pixels, size, status and notices
 * that come back. Most tests build a file, pass it to the fixture's ReadBytes, and compare the
 * result with colours worked out from palette indexes. The fixture writes the file, reads it in
 * decoder order and again in bitmap order, and checks what must hold for every read, such as no
 * file left open. A global colour table handed from one read to the next is the only decoder state
 * that tests share between files; without one, each read starts from a fresh table.
 */
#include "codecs/GifDecoder.h"
#include "tests/codecs/CodecTestHelpers.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <utility>

namespace velmora {
namespace {

using fakes::OpenDescriptorCount;
using fixtures::GifBuilder;
using fixtures::GifImageLayout;
using fixtures::Le16;
using fixtures::LzwEncode;
using fixtures::MakeSimpleGif;
using fixtures::PackBits;
using fixtures::PackCodes;
using fixtures::Palette;
using fixtures::SubBlocks;
using testing::Pixels;
using Bytes = std::vector<std::uint8_t>;
using Indexes = std::vector<std::uint8_t>;

// The sizes start at -7 because a failed read must report 0: a size that was never set cannot pass
// for that.
struct ReadResult {
    PixelBlock block;
    std::int32_t width = -7;
    std::int32_t height = -7;
    CodecStatus status;
};

class GifReadTest : public ::testing::Test {
protected:
    // With `kept`, the read uses (and updates) that global colour table.
    ReadResult ReadBytes(const std::string& bytes, GifGlobalColors* kept = nullptr) {
        // The same file name is used for each call, so a new picture replaces the last one, and
        // messages that quote the path can be predicted.
        dir_.Write("picture.gif", bytes);
        return ReadPath(dir_.File("picture.gif"), kept);
    }
    // Besides returning the first result, this checks the rules common to all reads, so a test
    // that calls it needs to check only what is special to its own file.
    ReadResult ReadPath(const std::string& path, GifGlobalColors* kept = nullptr) {
        const int openBefore = OpenDescriptorCount();
        // The fresh table belongs to this call alone, so colours of an earlier file cannot leak
        // into a read that was given no table.
        GifGlobalColors fresh;
        GifDecoder decoder(kept != nullptr ? *kept : fresh);
        ReadResult result;
        PictureRead read = decoder.GIFRead(path, {PixelOrder::Decoder});
        result.block = std::move(read.image.pixels);
        result.width = read.image.width;
        result.height = read.image.height;
        result.status = read.status;
        // The second read gets the table as the first one left it. Reading the same file again
        // must therefore not depend on what the table held before.
        ExpectTheSameInBitmapOrder(path, kept != nullptr ? *kept : fresh, result);
        // The count was taken before the first read, so this covers both reads, on the failing
        // paths as well.
        EXPECT_EQ(OpenDescriptorCount(), openBefore) << "file left open";
        if (!result.block) {
            EXPECT_EQ(result.width, 0); // no picture on failure
            EXPECT_EQ(result.height, 0);
            // A failure gives exactly one notice, and its text is that of the status. A tolerated
            // defect has a status text too, but it comes with a picture and must give no notice.
            EXPECT_EQ(read.notices, Notices{{result.status.Text()}}) << "a failure is shown";
        } else {
            EXPECT_TRUE(read.notices.empty()) << "a tolerated defect is not shown";
        }
        return result;
    }
    // Every read is made again in bitmap order, which must give the same
    // picture turned over, with the same outcome.
    static void ExpectTheSameInBitmapOrder(const std::string& path, GifGlobalColors& colors,
                                           const ReadResult& result) {
        GifDecoder decoder(colors);
        PictureRead read = decoder.GIFRead(path, {PixelOrder::Bitmap});
        const PixelBlock& block = read.image.pixels;
        const std::int32_t width = read.image.width, height = read.image.height;
        EXPECT_EQ(read.status.Outcome(), result.status.Outcome());
        EXPECT_EQ(read.status.Text(), result.status.Text());
        // A fatal assertion returns from the function it stands in, which is why this helper
        // returns void. It leaves here before a missing block or a wrong size could be used below.
        ASSERT_EQ(block != nullptr, result.block != nullptr);
        ASSERT_EQ(width, result.width);
        ASSERT_EQ(height, result.height);
        if (!block) return;
        Bytes turned = Pixels(result.block.get(), width, height);
        SwapPixelOrder(turned.data(), width, height);
        EXPECT_EQ(Pixels(block.get(), width, height), turned) << "bitmap order";
    }
    fakes::TempDir dir_;
};

// Four distinct colours, none black.
const Palette kFour = {200, 10, 10, 10, 200, 10, 10, 10, 200, 250, 250, 0};

// The colours `indexes` select; -1 stands for black (no colour of the file).
Bytes Colours(const Palette& palette, const std::vector<int>& indexes) {
    // Each index selects three bytes: index 2 takes palette bytes 6 to 8, which is 10, 10, 200 in
    // kFour.
    Bytes out;
    for (int index : indexes) {
        for (int channel = 0; channel < 3; ++channel) {
            out.push_back(index < 0 ? 0 : palette[static_cast<std::size_t>(index) * 3 + channel]);
        }
    }
    return out;
}

// Widens the indexes to int for the overload above. Callers write Indexes{...} for a literal list,
// because a bare list in braces would fit both overloads.
Bytes Colours(const Palette& palette, const Indexes& indexes) {
    return Colours(palette, std::vector<int>(indexes.begin(), indexes.end()));
}

// The data must already be packed and cut into sub-blocks, and minCodeSize must be the one it was
// packed with. Tests can so pass streams that no encoder would write.
std::string OneImageGif(int width, int height, const Palette& global, const std::string& data,
                        int minCodeSize = 2) {
    GifImageLayout image;
    image.width = width;
    image.height = height;
    image.minCodeSize = minCodeSize;
    image.data = data;
    GifBuilder gif;
    gif.Header().Screen(width, height, global).Image(image).Trailer();
    return gif.Bytes();
}

// The cases follow the order of the file format: each has sound bytes up to one point and a defect
// there, so the status shows which step of the decoder stopped.
TEST_F(GifReadTest, FailuresGiveTheirStatusAndNoBlock) {
    const std::string header = "GIF89a";
    // The flag byte 0x81 has its top bit set for a global table, and its low three bits hold 1, so
    // the table has 2 to the power of 1 + 1 = 4 entries, or 12 bytes.
    const std::string screen = Le16(4) + Le16(4) + std::string{'\x81', 0, 0}; // 4-entry table
    const std::string table = std::string(12, '\x40');
    const std::string descriptor =
        std::string(",").append(Le16(0)).append(Le16(0)).append(Le16(2)).append(Le16(2));
    // Without its flag byte the descriptor has 9 bytes, so this adds the flags as the tenth and
    // then 12 bytes of table. The case that cuts it at 15 bytes leaves 5 bytes of the table.
    const std::string local = descriptor + std::string{'\x81'} + std::string(12, '\x30');
    const std::string global = header + screen + table;
    const struct {
        const char* name;
        std::string bytes;
        std::string status;
        CodecOutcome outcome;
    } cases[] = {
        {"PNG file", "\x89PNG\r\n\x1a\n", "Error, @ is not a valid .GIF file", CodecOutcome::NotAPicture},
        {"version 88a", "GIF88a" + screen, "Error, Bad GIF Version number", CodecOutcome::Unsupported},
        {"five bytes", "GIF89", "Error reading GIF Magic #\n@", CodecOutcome::Truncated},
        {"screen descriptor cut", header + "abc", "Error, failed to GIF read screen descriptor.\nGiving up",
         CodecOutcome::Truncated},
        {"global table cut", header + screen + std::string(11, 'x'), "Error reading GIF colormap",
         CodecOutcome::Truncated},
        {"no image before the end", global + ";", "Unexpected EOF in GIF.\nGiving up",
         CodecOutcome::Truncated},
        {"extension introducer at the end", global + "!", "Error on extension read.\nGiving up",
         CodecOutcome::Truncated},
        {"extension never terminated",
         global + "!\xFE\x05"
                  "ab",
         "Unexpected EOF in GIF.\nGiving up", CodecOutcome::Truncated},
        {"image descriptor cut", global + descriptor.substr(0, 5), "Error on dimension read\nGiving up",
         CodecOutcome::Truncated},
        {"65535 x 65535 in 40 bytes",
         global + "," + Le16(0) + Le16(0) + Le16(65535) + Le16(65535) + std::string{0, 2, 0},
         "GIF image too large.\nGiving up", CodecOutcome::TooLarge},
        {"local table cut", global + local.substr(0, 15), "Error reading GIF colormap\nGiving up",
         CodecOutcome::Truncated},
        {"no code size, local table", global + local, "Error reading GIF file\nLocalColorMap\nGiving up",
         CodecOutcome::Truncated},
        {"no code size, global table", global + descriptor + std::string{0},
         "Error reading GIF file\nGIFScreen Colormap\nGiving up", CodecOutcome::Truncated},
        {"code size 12", global + descriptor + std::string{0, 12, 0},
         "Error, LZW code size above 11 in GIF.\nGiving up", CodecOutcome::Corrupt},
    };
    for (const auto& c : cases) {
        ReadResult result = ReadBytes(c.bytes);
        std::string expected = c.status;
        // An @ in the expected text stands for the path of the picture, which is known only once
        // the test runs.
        if (const auto at = expected.find('@'); at != std::string::npos) {
            expected.replace(at, 1, dir_.File("picture.gif"));
        }
        EXPECT_EQ(result.block, nullptr) << c.name;
        EXPECT_EQ(result.status.Text(), expected) << c.name;
        EXPECT_EQ(result.status.Outcome(), c.outcome) << c.name;
    }
}

TEST_F(GifReadTest, MissingOrUnnamedFile) {
    ReadResult unnamed = ReadPath("");
    EXPECT_EQ(unnamed.status.Text(), "No Name Given");
    EXPECT_EQ(unnamed.status.Outcome(), CodecOutcome::NoName);
    // Nothing is written under this name, so the open itself must fail, while the empty name above
    // is turned down with a status of its own.
    const std::string path = dir_.File("absent.gif");
    ReadResult missing = ReadPath(path);
    EXPECT_EQ(missing.block, nullptr);
    EXPECT_EQ(missing.status.Text(), "Cant open GIF :\n" + path);
    EXPECT_EQ(missing.status.Outcome(), CodecOutcome::CannotOpen);
}

TEST_F(GifReadTest, DecodesAnImageThroughTheGlobalTable) {
    const Indexes indexes = {0, 1, 2, 3, 3, 2, 1, 0, 0, 0, 1, 1};
    ReadResult result = ReadBytes(MakeSimpleGif(4, 3, kFour, indexes));
    ASSERT_NE(result.block, nullptr) << result.status.Text();
    EXPECT_TRUE(result.status.IsOk()) << result.status.Text();
    EXPECT_EQ(result.width, 4);
    EXPECT_EQ(result.height, 3);
    EXPECT_EQ(Pixels(result.block.get(), 4, 3), Colours(kFour, indexes));
}

TEST_F(GifReadTest, CodesWidenFromThreeToFourBits) {
    // Minimum code size 2: clear 4, end 5, codes 3 bits wide until the table
    // reaches 8 entries. Codes 0, 1 and 6 (= 0 1) add entries 6 and 7, so
    // code 7 (= 1 0), code 8 (= 0 1 1, added by code 7) and the end code are
    // 4 bits wide.
    const std::string data = SubBlocks(PackBits({{4, 3}, {0, 3}, {1, 3}, {6, 3}, {7, 4}, {8, 4}, {5, 4}}));
    // The codes stand for 1 + 1 + 2 + 2 + 3 = 9 pixels, exactly the 3x3 picture. A code read at
    // the wrong width would shift all that follow.
    ReadResult result = ReadBytes(OneImageGif(3, 3, kFour, data));
    ASSERT_NE(result.block, nullptr) << result.status.Text();
    EXPECT_EQ(Pixels(result.block.get(), 3, 3), Colours(kFour, Indexes{0, 1, 0, 1, 1, 0, 0, 1, 1}));
}

TEST_F(GifReadTest, HandMadeCodeStreams) {
    // Each code is given with its width in bits, as 4-colour data uses them: 4 clears the table, 5
    // ends the data, and 6 is the first entry the decoder adds. Pixels not reached before the end
    // code must stay black. In the clear-code case, 6 would mean "1 2" in the old table; after the
    // second clear and a 3 it is not yet defined, so it gives "3 3".
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> codes;
        std::vector<int> expected; // 6 pixels of a 3x2 image; -1 is black
    } cases[] = {
        // A code equal to max_code is the previous string plus its first byte.
        {"code not yet in the table", {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, {1, 1, 1, -1, -1, -1}},
        // Beyond max_code: handled the same way.
        {"code beyond the table", {{4, 3}, {2, 3}, {7, 3}, {5, 3}}, {2, 2, 2, -1, -1, -1}},
        {"end code before the last pixel", {{4, 3}, {3, 3}, {2, 3}, {5, 3}}, {3, 2, -1, -1, -1, -1}},
        {"clear codes restart the table",
         {{4, 3}, {1, 3}, {2, 3}, {4, 3}, {3, 3}, {6, 3}, {5, 3}},
         {1, 2, 3, 3, 3, -1}},
        // A first code that is no literal gives an index the 4-entry table
        // lacks (black); the next code then builds an entry that is its own
        // prefix, and using it ends the decoding as corrupt.
        {"self-referencing entry", {{4, 3}, {6, 3}, {6, 3}, {6, 3}, {1, 3}}, {-1, 0, 0, -1, -1, -1}},
        // The data runs out exactly at a byte boundary with no end code: the
        // remaining codes read as 0.
        {"data ends without an end code", {{4, 3}, {1, 3}, {1, 3}, {1, 3}, {1, 4}}, {1, 1, 1, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        ReadResult result = ReadBytes(OneImageGif(3, 2, kFour, SubBlocks(PackBits(c.codes))));
        ASSERT_NE(result.block, nullptr) << c.name << ": " << result.status.Text();
        EXPECT_EQ(Pixels(result.block.get(), 3, 2), Colours(kFour, c.expected)) << c.name;
    }
}

TEST_F(GifReadTest, FirstCodeBeyondTheTableSlotsIsBlack) {
    Palette palette;
    // The green value equals the index and red is 200 throughout, so a pixel tells which entry it
    // came from and no entry looks black.
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {200, static_cast<std::uint8_t>(i), 100});
    // Minimum code size 8: the first code 300 selects no table slot.
    const std::string data = SubBlocks(PackBits({{256, 9}, {300, 9}, {65, 9}, {257, 9}}));
    // With 8-bit literals, 256 clears and 257 ends. Code 300 gives the black pixel, and the
    // literal 65 after it must still decode to 200, 65, 100.
    ReadResult result = ReadBytes(OneImageGif(2, 1, palette, data, 8));
    ASSERT_NE(result.block, nullptr) << result.status.Text();
    EXPECT_EQ(Pixels(result.block.get(), 2, 1), (Bytes{0, 0, 0, 200, 65, 100}));
}

TEST_F(GifReadTest, InterlacedRowsLandInPassOrder) {
    // Rows as stored in the file, per picture height.
    const std::pair<int, std::vector<int>> cases[] = {
        {3, {0, 2, 1}},
        {10, {0, 8, 4, 2, 6, 1, 3, 5, 7, 9}},
        {1, {0}},
        {5, {0, 4, 2, 1, 3}},
    };
    const Palette palette = fixtures::RampPalette(16);
    // Interlacing stores every 8th row from 0, every 8th from 4, every 4th from 2, then every 2nd
    // from 1. For height 10 that is 0 8, then 4, then 2 6, then 1 3 5 7 9. The short pictures have
    // passes without any row, which must be stepped over.
    for (const auto& [height, storedRows] : cases) {
        const int width = 3;
        Indexes stored;
        // Each row is filled with its own number, so a row that lands in the wrong place has the
        // wrong colour.
        for (int row : storedRows) stored.insert(stored.end(), width, static_cast<std::uint8_t>(row));
        GifImageLayout image;
        image.width = width;
        image.height = height;
        image.interlaced = true;
        image.minCodeSize = 4;
        image.data = SubBlocks(PackCodes(LzwEncode(stored, 4), 4));
        GifBuilder gif;
        gif.Header().Screen(width, height, palette).Image(image).Trailer();
        ReadResult result = ReadBytes(gif.Bytes());
        ASSERT_NE(result.block, nullptr) << result.status.Text();
        Indexes natural;
        for (int row = 0; row < height; ++row)
            natural.insert(natural.end(), width, static_cast<std::uint8_t>(row));
        EXPECT_EQ(Pixels(result.block.get(), width, height), Colours(palette, natural))
            << "height " << height;
    }
}

TEST_F(GifReadTest, LocalTableIsUsedAndAKeptGlobalTableServesLaterFilesWithoutTables) {
    const Palette global = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Indexes indexes = {0, 1, 2, 3};
    // This table outlives the single reads, so the order of the reads below matters: the first
    // fills it, the second must leave it alone, and the third relies on it.
    GifGlobalColors kept;
    ReadResult first = ReadBytes(MakeSimpleGif(2, 2, global, indexes), &kept);
    ASSERT_NE(first.block, nullptr);

    // A local table of 4 entries (flags AND 7 = 1): 12 bytes, global table untouched.
    ReadResult local = ReadBytes(MakeSimpleGif(2, 2, kFour, indexes, false, true), &kept);
    ASSERT_NE(local.block, nullptr) << local.status.Text();
    // The file carries the colours of kFour in its local table, so these pixels show that the
    // local table was used and not the kept one.
    EXPECT_EQ(Pixels(local.block.get(), 2, 2), Colours(kFour, indexes));

    // A file with no table at all paints with the kept global table; a
    // decoder without one paints it black, whatever was read before.
    GifImageLayout image;
    image.width = 2;
    image.height = 2;
    image.minCodeSize = 2;
    image.data = SubBlocks(PackCodes(LzwEncode({3, 2, 1, 0}, 2), 2));
    GifBuilder bare;
    bare.Header("87a").Screen(2, 2, {}).Image(image).Trailer();
    ReadResult tableless = ReadBytes(bare.Bytes(), &kept);
    ASSERT_NE(tableless.block, nullptr) << tableless.status.Text();
    // Colours from the first file appear here only if the kept table survived the read with the
    // local table in between.
    EXPECT_EQ(Pixels(tableless.block.get(), 2, 2), Colours(global, Indexes{3, 2, 1, 0}));
    ReadResult unkept = ReadBytes(bare.Bytes());
    ASSERT_NE(unkept.block, nullptr) << unkept.status.Text();
    EXPECT_EQ(Pixels(unkept.block.get(), 2, 2), Bytes(12, 0));
}

TEST_F(GifReadTest, IndexesBeyondTheTableEntriesAreBlack) {
    // A 2-entry global table after a read that filled all 256 slots of the
    // kept table.
    GifGlobalColors kept;
    // The kept table now has colours in all its slots, so a later index past the end of a shorter
    // table would find an old colour if the slot alone were looked at.
    ReadResult full = ReadBytes(MakeSimpleGif(2, 1, fixtures::RampPalette(256), {200, 201}), &kept);
    ASSERT_NE(full.block, nullptr);
    const Palette two = {9, 9, 9, 99, 99, 99};
    // A minimum code size of 2 allows the indexes 0 to 3, although the table of this file has only
    // 2 entries. That makes 2 and 3 valid codes without a colour.
    const std::string data = SubBlocks(PackCodes(LzwEncode({0, 1, 2, 3}, 2), 2));
    ReadResult result = ReadBytes(OneImageGif(4, 1, two, data), &kept);
    ASSERT_NE(result.block, nullptr) << result.status.Text();
    EXPECT_EQ(Pixels(result.block.get(), 4, 1), (Bytes{9, 9, 9, 99, 99, 99, 0, 0, 0, 0, 0, 0}));
}

TEST_F(GifReadTest, DecodersRunningAtTheSameTimeDoNotDisturbEachOther) {
    // Pictures of different sizes, code sizes and interlacing, each decoded
    // over and over on a thread of its own.
    struct Job {
        std::string path;
        int width, height;
        Bytes expected;
    };
    std::vector<Job> jobs;
    for (int j = 0; j < 4; ++j) {
        const int width = 61 + 17 * j, height = 37 + 5 * j;
        // Even jobs have 256 colours and odd ones 16, while jobs 2 and 3 are interlaced, so the
        // four jobs cover each combination once. Sizes run from 61x37 to 112x52.
        const Palette palette = fixtures::RampPalette(j % 2 == 0 ? 256 : 16);
        const Indexes indexes = fixtures::PhotoLikeIndexes(width, height, static_cast<unsigned>(j));
        Indexes clipped;
        // The indexes are folded into the size of the palette: with 16 colours, index 35 becomes
        // 3.
        for (std::uint8_t index : indexes)
            clipped.push_back(static_cast<std::uint8_t>(index % (palette.size() / 3)));
        const std::string name = "parallel" + std::to_string(j) + ".gif";
        dir_.Write(name, MakeSimpleGif(width, height, palette, clipped, j >= 2));
        jobs.push_back({dir_.File(name), width, height, Colours(palette, clipped)});
    }
    // Each thread writes only its own element, so no lock is needed. The elements are int because
    // those of a vector of bool may share a byte.
    std::vector<int> mismatches(jobs.size(), 0);
    std::vector<std::thread> threads;
    for (std::size_t j = 0; j < jobs.size(); ++j) {
        // The index j is copied, since the loop changes it while the threads run. The rest is
        // captured by reference, which holds because the threads are joined before the test ends.
        threads.emplace_back([&, j] {
            for (int round = 0; round < 30; ++round) {
                PictureRead read = GifDecoder().GIFRead(jobs[j].path, {PixelOrder::Decoder});
                const PixelBlock& block = read.image.pixels;
                const std::int32_t width = read.image.width, height = read.image.height;
                if (!block || width != jobs[j].width || height != jobs[j].height ||
                    Pixels(block.get(), width, height) != jobs[j].expected)
                    ++mismatches[j];
            }
        });
    }
    // The counts may be read only after all threads have ended.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(jobs.size(), 0));
}

TEST_F(GifReadTest, ExtensionsAreSkippedAndOnlyTheFirstImageCounts) {
    const Indexes first = {0, 1, 2, 3};
    GifImageLayout image;
    image.width = 2;
    image.height = 2;
    image.minCodeSize = 2;
    image.data = SubBlocks(PackCodes(LzwEncode(first, 2), 2));
    GifImageLayout second = image;
    // The second image is all colour 3, so it would show at once if it replaced or overpainted the
    // first.
    second.data = SubBlocks(PackCodes(LzwEncode({3, 3, 3, 3}, 2), 2));
    GifBuilder gif;
    gif.Header()
        .Screen(2, 2, kFour)
        .Extension(0xFE, {"a comment", "in two blocks"})
        .Extension(0xFF, {"NETSCAPE2.0", std::string{1, 0, 0}})
        .Extension(0x01, {std::string(12, 'p'), "text"})
        .Extension(0x42, {"unknown"})
        .Raw("\x07")                                // a stray byte between blocks is passed over
        .Extension(0xF9, {std::string{1, 0, 0, 2}}) // transparent index 2
        .Image(image)
        .Image(second)
        .Trailer();
    ReadResult result = ReadBytes(gif.Bytes());
    ASSERT_NE(result.block, nullptr) << result.status.Text();
    EXPECT_TRUE(result.status.IsOk()) << result.status.Text();
    // The first image uses index 2, which the graphic control extension marks as transparent. The
    // pixel is still expected in its palette colour.
    EXPECT_EQ(Pixels(result.block.get(), 2, 2), Colours(kFour, first));
}

TEST_F(GifReadTest, AspectByteWarnsButKeepsThePicture) {
    // The format defines the pixel ratio as (value + 15) / 64, and 0 means that none is given. So
    // 49 gives 64 / 64 = 1, square pixels, and 17 gives 32 / 64 = 0.5, which earns the warning.
    const struct {
        int aspect;
        CodecOutcome outcome;
        const char* text;
    } cases[] = {
        {0, CodecOutcome::Ok, ""},
        {49, CodecOutcome::Ok, ""},
        {17, CodecOutcome::Tolerated, "Non-square pixels in GIF image.\nIgnoring that fact..."},
    };
    for (const auto& [aspect, outcome, text] : cases) {
        GifImageLayout image;
        image.width = image.height = 1;
        image.minCodeSize = 2;
        image.data = SubBlocks(PackCodes(LzwEncode({2}, 2), 2));
        GifBuilder gif;
        gif.Header().Screen(1, 1, kFour, static_cast<std::uint8_t>(aspect)).Image(image).Trailer();
        ReadResult result = ReadBytes(gif.Bytes());
        ASSERT_NE(result.block, nullptr) << aspect;
        EXPECT_EQ(result.status.Outcome(), outcome) << aspect;
        EXPECT_EQ(result.status.Text(), text) << aspect;
        EXPECT_EQ(Pixels(result.block.get(), 1, 1), Colours(kFour, Indexes{2}));
    }
    // A later failure replaces the warning.
    GifBuilder broken;
    // The aspect byte calls for the warning first, then the trailer comes before any image. The
    // result must carry the failure alone.
    broken.Header().Screen(1, 1, kFour, 17).Trailer();
    const CodecStatus failed = ReadBytes(broken.Bytes()).status;
    EXPECT_EQ(failed.Outcome(), CodecOutcome::Truncated);
    EXPECT_EQ(failed.Text(), "Unexpected EOF in GIF.\nGiving up");
}

TEST_F(GifReadTest, TwelveBitCodesAndAFullTable) {
    // Varied data fills the 4096-entry table. With clear codes the table is
    // restarted; without them it stays full and codes stay 12 bits wide.
    std::mt19937 random(7);
    Indexes indexes(200 * 150);
    // This gives 21 different indexes between 0 and 126. The mix repeats little, so the encoder
    // keeps adding strings until the table is full.
    for (auto& index : indexes) index = static_cast<std::uint8_t>(random() % 7 + (random() % 3) * 60);
    const Palette palette = fixtures::RampPalette(256);
    for (bool clearWhenFull : {true, false}) {
        const std::vector<int> codes = LzwEncode(indexes, 8, clearWhenFull);
        // A code adds at most one entry to the 4096-slot table, so a shorter stream might never
        // fill it and the test would prove nothing.
        ASSERT_GT(codes.size(), 4096u);
        ReadResult result = ReadBytes(OneImageGif(200, 150, palette, SubBlocks(PackCodes(codes, 8)), 8));
        ASSERT_NE(result.block, nullptr) << result.status.Text();
        EXPECT_EQ(Pixels(result.block.get(), 200, 150), Colours(palette, indexes)) << clearWhenFull;
    }
}

TEST_F(GifReadTest, CodesStraddleSubBlocksOfAnySize) {
    const Indexes indexes = fixtures::PhotoLikeIndexes(61, 23, 3);
    const Palette palette = fixtures::RampPalette(256);
    const std::string packed = PackCodes(LzwEncode(indexes, 8), 8);
    // The packed bytes stay the same and only the cuts move. With 1-byte blocks each code, 9 bits
    // or wider, spans at least two blocks; 255 is the most a length byte can state.
    for (std::size_t blockSize : {1u, 2u, 3u, 100u, 255u}) {
        ReadResult result = ReadBytes(OneImageGif(61, 23, palette, SubBlocks(packed, blockSize), 8));
        ASSERT_NE(result.block, nullptr) << result.status.Text();
        EXPECT_EQ(Pixels(result.block.get(), 61, 23), Colours(palette, indexes)) << "blocks of " << blockSize;
    }
}

TEST_F(GifReadTest, TruncatedImageDataStillGivesThePicture) {
    const Indexes indexes = fixtures::PhotoLikeIndexes(40, 30, 5);
    const Palette palette = fixtures::RampPalette(256);
    const std::string packed = PackCodes(LzwEncode(indexes, 8), 8);
    const std::string half = packed.substr(0, packed.size() / 2);
    const std::string blocks = SubBlocks(packed);
    const std::string whole = OneImageGif(40, 30, palette, blocks, 8);
    // The file ends with the sub-blocks and one trailer byte, so counting back from the end finds
    // the start of the data without knowing the sizes of the headers and the palette.
    const std::size_t dataStart = whole.size() - blocks.size() - 1; // just after the code-size byte
    const Bytes expected = Colours(palette, indexes);
    // Only the first 3 rows, 120 pixels, are compared, as the rest depends on where the data
    // stops. The last case has no data at all, so it compares none here.
    const struct {
        const char* name;
        std::string bytes;
        std::size_t rightPixels; // leading pixels that must match the picture
    } cases[] = {
        {"terminator in the middle", OneImageGif(40, 30, palette, SubBlocks(half), 8), 40 * 3},
        {"file ends between sub-blocks", OneImageGif(40, 30, palette, SubBlocks(half, 255, false), 8),
         40 * 3},
        {"file ends inside a sub-block", whole.substr(0, dataStart + blocks.size() / 2), 40 * 3},
        {"file ends after the code size", whole.substr(0, dataStart), 0},
    };
    for (const auto& c : cases) {
        ReadResult result = ReadBytes(c.bytes);
        ASSERT_NE(result.block, nullptr) << c.name << ": " << result.status.Text();
        // Missing image data is no failure and not even a tolerated defect: the status must be
        // plain Ok.
        EXPECT_TRUE(result.status.IsOk()) << result.status.Text() << " " << c.name;
        const Bytes pixels = Pixels(result.block.get(), 40, 30);
        EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + c.rightPixels * 3, pixels.begin()))
            << c.name;
    }
    // With no data at all every code reads as 0: the picture takes colour 0.
    ReadResult empty = ReadBytes(whole.substr(0, dataStart));
    ASSERT_NE(empty.block, nullptr);
    EXPECT_EQ(Pixels(empty.block.get(), 40, 30), Colours(palette, Indexes(40 * 30, 0)));
}

TEST_F(GifReadTest, EmptyImageGivesAnEmptyPicture) {
    const std::string data = SubBlocks(PackCodes(LzwEncode({}, 2), 2));
    for (auto [width, height] : {std::pair{0, 3}, std::pair{3, 0}}) {
        ReadResult result = ReadBytes(OneImageGif(width, height, kFour, data));
        // The block must exist although it holds no pixels, because a null block means failure,
        // and the fixture would then expect the size to be 0 by 0.
        ASSERT_NE(result.block, nullptr) << result.status.Text();
        EXPECT_EQ(result.width, width);
        EXPECT_EQ(result.height, height);
    }
}

TEST_F(GifReadTest, CorruptImageDataNeverEscapesTheBlock) {
    // Random code streams of every code size: whatever they decode to, the
    // reader returns a picture and stays inside its storage (the sanitizer
    // builds check the latter).
    std::mt19937 random(11);
    // The generator has a fixed seed and draws one number at a time, so a failing round can be
    // repeated exactly.
    for (int round = 0; round < 300; ++round) {
        std::string noise(1 + random() % 600, '\0');
        for (char& byte : noise) byte = static_cast<char>(random());
        GifImageLayout image;
        image.width = 1 + static_cast<int>(random() % 40);
        image.height = 1 + static_cast<int>(random() % 40);
        image.interlaced = (round % 2) == 1;
        // The sizes 0 to 11 are those the decoder accepts, since 12 is refused in the failure
        // cases above. Each one is used in 300 / 12 = 25 rounds.
        image.minCodeSize = static_cast<int>(round % 12);
        // Blocks hold 1 to 255 bytes, and every third round leaves out the terminator. No trailer
        // follows either, so in those rounds the file ends with the noise itself.
        image.data = SubBlocks(noise, 1 + random() % 255, (round % 3) != 0);
        GifBuilder gif;
        gif.Header().Screen(image.width, image.height, kFour).Image(image);
        ReadResult result = ReadBytes(gif.Bytes());
        ASSERT_NE(result.block, nullptr) << "round " << round << ": " << result.status.Text();
    }
}

} // namespace
} // namespace velmora

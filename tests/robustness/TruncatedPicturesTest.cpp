// Every seed picture of the fuzz corpora (BMP, GIF and JPEG files of each
// kind the readers handle) cut at every possible length: each read ends in a
// known state, leaves no file open and no memory behind.
#include "codecs/BmpCodec.h"
#include "codecs/GifDecoder.h"
#include "codecs/JpegFile.h"
#include "tests/codecs/CodecTestHelpers.h"
#include "tests/robustness/RobustnessHelpers.h"
#include "tests/support/FakeServices.h"
#include "tests/support/OpenDescriptors.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace velmora {
namespace {

using fakes::OpenDescriptorCount;
using robustness::HeapInUse;

std::vector<std::string> SeedFiles(const std::string& kind) {
    std::vector<std::string> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(VELMORA_SEED_CORPUS) + "/" + kind))
        // The valid pictures fuzz/make-seeds wrote, not the inputs merged in
        // from fuzzing runs (those are named by their hash, without extension).
        if (entry.is_regular_file() && entry.path().has_extension()) files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Larger seeds add time, not cases.
constexpr std::size_t kLongestSeed = 2048;

class TruncatedPictureTest : public ::testing::Test {
protected:
    // Calls `read(path, whole, seed)` for every cut of every seed of `kind` (the whole
    // file included) and checks the descriptors and the heap around it all.
    template <typename Read>
    void ForEveryCut(const std::string& kind, Read read) {
        const std::string path = dir_.File("cut");
        const std::vector<std::string> seeds = SeedFiles(kind);
        ASSERT_FALSE(seeds.empty());
        const int descriptors = OpenDescriptorCount();
        const std::size_t heapBefore = HeapInUse();
        for (const std::string& seed : seeds) {
            const std::string whole = fakes::TempDir::ReadBytes(seed);
            if (whole.size() > kLongestSeed) continue;
            // Written once, then cut shorter and shorter.
            fakes::TempDir::WriteBytes(path, whole);
            for (std::size_t length = whole.size() + 1; length-- > 0;) {
                ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(length)), 0);
                SCOPED_TRACE(seed + " cut to " + std::to_string(length) + " bytes");
                read(path, length == whole.size(), seed);
                ASSERT_EQ(OpenDescriptorCount(), descriptors) << "file left open";
            }
        }
        EXPECT_LT(HeapInUse(), heapBefore + 65536);
    }
    fakes::TempDir dir_;
};

TEST_F(TruncatedPictureTest, BmpFilesCutAnywhere) {
    const std::set<std::string> failures = {"Read Error!", "Read Error", "Not a valid BMP File",
                                            "This is a compressed file.", "Corrupt palette"};
    ForEveryCut("bmp", [&](const std::string& path, bool whole, const std::string& seed) {
        const PictureRead bmp = BmpCodec().Read(path, {PixelOrder::Decoder});
        const std::int32_t width = bmp.image.width, height = bmp.image.height;
        const PixelBlock& block = bmp.image.pixels;
        EXPECT_EQ(block != nullptr, bmp.status.IsOk());
        if (!block) {
            EXPECT_TRUE(failures.count(bmp.status.Text())) << bmp.status.Text();
        }

        if (block) {
            EXPECT_GE(width, 0);
            EXPECT_GE(height, 0);
        }
        if (whole && seed.find("rle") == std::string::npos) {
            EXPECT_NE(block, nullptr) << bmp.status.Text();
        }
    });
}

TEST_F(TruncatedPictureTest, GifFilesCutAnywhere) {
    const std::set<std::string> failures = {"Error reading GIF Magic #\n" + dir_.File("cut"),
                                            "Error, failed to GIF read screen descriptor.\nGiving up",
                                            "Error reading GIF colormap",
                                            "Unexpected EOF in GIF.\nGiving up",
                                            "Error on extension read.\nGiving up",
                                            "Error on dimension read\nGiving up",
                                            "Error reading GIF colormap\nGiving up",
                                            "Error reading GIF file\nLocalColorMap\nGiving up",
                                            "Error reading GIF file\nGIFScreen Colormap\nGiving up"};
    ForEveryCut("gif", [&](const std::string& path, bool whole, const std::string&) {
        PictureRead read = GifDecoder().GIFRead(path, {PixelOrder::Decoder});
        const PixelBlock& block = read.image.pixels;
        const std::int32_t width = read.image.width;
        const std::int32_t height = read.image.height;
        const CodecStatus& status = read.status;
        if (block) {
            EXPECT_GE(width, 0);
            EXPECT_GE(height, 0);
        } else {
            EXPECT_TRUE(failures.count(status.Text())) << status.Text();
            EXPECT_EQ(status.Outcome(), CodecOutcome::Truncated) << status.Text();
            EXPECT_EQ(width, 0);
            EXPECT_FALSE(whole) << status.Text();
        }
    });
}

#ifdef VELMORA_HAVE_JPEG
TEST_F(TruncatedPictureTest, JpegFilesCutAnywhere) {
    fakes::FakeMessageBoxes messages;
    ForEveryCut("jpeg", [&](const std::string& path, bool whole, const std::string&) {
        messages.shown.clear();
        std::int32_t width = -1;
        std::int32_t height = -1;
        PixelBlock block = testing::ReadJpegShowing(path, width, height, messages, "velmora");
        if (block) {
            // A picture cut inside its data: at most the first warning.
            EXPECT_GT(width, 0);
            EXPECT_GT(height, 0);
            EXPECT_LE(messages.shown.size(), 1u);
            if (!messages.shown.empty()) {
                EXPECT_EQ(messages.shown[0].caption, "JPEG Error");
            }
        } else {
            // The fatal error, after at most the first warning.
            ASSERT_GE(messages.shown.size(), 1u);
            ASSERT_LE(messages.shown.size(), 2u);
            EXPECT_EQ(messages.shown.back().caption, "JPEG Fatal Error");
            if (messages.shown.size() == 2) {
                EXPECT_EQ(messages.shown[0].caption, "JPEG Error");
            }
            EXPECT_FALSE(whole);
        }
        if (whole) {
            EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
        }
    });
}
#endif

} // namespace
} // namespace velmora

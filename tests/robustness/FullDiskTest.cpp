// Writing a converted BMP when the disk is full: the writer says so, and a
// bitmap written earlier under the same name (perhaps the wallpaper in use)
// is still whole. The full disk is a file size limit in a forked child.
#include "codecs/BmpCodec.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {
namespace {

std::vector<std::uint8_t> Picture(std::int32_t width, std::int32_t height, std::uint8_t seed) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 13 + seed);
    return pixels;
}

class FullDiskTest : public ::testing::Test {
protected:
    fakes::TempDir dir_;
};

TEST_F(FullDiskTest, ABitmapThatDoesNotFitGivesTheWriteError) {
    const std::string path = dir_.File("sea.jpg.bmp");
    const std::vector<std::uint8_t> pixels = Picture(150, 100, 1);
    for (std::uint64_t limit : {0, 20, 54, 4096, 40000}) {
        const int result = fakes::RunWithFileSizeLimit(limit, [&] {
            const CodecStatus written = BmpCodec().Write(path, pixels.data(), 150, 100);
            return written.Outcome() == CodecOutcome::WriteFailed &&
                           written.Text() == "fwrite error\nGiving up"
                       ? 0
                       : 1;
        });
        EXPECT_EQ(result, 0) << "limit " << limit;
    }
}

TEST_F(FullDiskTest, TheFormerBitmapSurvivesAWriteThatDoesNotFit) {
    const std::string path = dir_.File("sea.jpg.bmp");
    const std::vector<std::uint8_t> before = Picture(40, 30, 2);
    const CodecStatus first = BmpCodec().Write(path, before.data(), 40, 30);
    ASSERT_TRUE(first.IsOk()) << first.Text();
    const std::string formerBytes = fakes::TempDir::ReadBytes(path);

    // The new picture is larger than the limit; the former file is not.
    const std::vector<std::uint8_t> after = Picture(300, 200, 3);
    const int result = fakes::RunWithFileSizeLimit(formerBytes.size() + 1000, [&] {
        const CodecStatus written = BmpCodec().Write(path, after.data(), 300, 200);
        return written.Outcome() == CodecOutcome::WriteFailed && written.Text() == "fwrite error\nGiving up"
                   ? 0
                   : 1;
    });
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(fakes::TempDir::ReadBytes(path) == formerBytes) << "the former bitmap was lost";
    // Nothing half-written is left beside it.
    EXPECT_EQ(fakes::TempDir::NamesIn(dir_.Path()), std::vector<std::string>{"sea.jpg.bmp"});
}

} // namespace
} // namespace velmora

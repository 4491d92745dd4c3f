// Writing a converted BMP when the disk is full: the writer says so, and a
// bitmap written earlier under the same name (perhaps the wallpaper in use)
// is still whole. The full disk is a file size limit in a forked child.
#include "codecs/BmpCodec.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace velmora {
namespace {

constexpr int kLimitNotSet = 100;

// Runs `body` in a child whose files may not grow past `limit` bytes; what a
// write past it gets is EFBIG, as on a full disk.
int WithFileSizeLimit(rlim_t limit, const std::function<int()>& body) {
    return fakes::RunInChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit size{limit, limit};
        if (setrlimit(RLIMIT_FSIZE, &size) != 0) return kLimitNotSet;
        return body();
    });
}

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
    for (rlim_t limit : {rlim_t{0}, rlim_t{20}, rlim_t{54}, rlim_t{4096}, rlim_t{40000}}) {
        const int result = WithFileSizeLimit(limit, [&] {
            BmpCodec codec;
            codec.Write(path, pixels.data(), 150, 100);
            return codec.status == "fwrite error\nGiving up" ? 0 : 1;
        });
        EXPECT_EQ(result, 0) << "limit " << limit;
    }
}

TEST_F(FullDiskTest, TheFormerBitmapSurvivesAWriteThatDoesNotFit) {
    const std::string path = dir_.File("sea.jpg.bmp");
    const std::vector<std::uint8_t> before = Picture(40, 30, 2);
    BmpCodec first;
    first.Write(path, before.data(), 40, 30);
    ASSERT_EQ(first.status, "OK");
    const std::string formerBytes = fakes::TempDir::ReadBytes(path);

    // The new picture is larger than the limit; the former file is not.
    const std::vector<std::uint8_t> after = Picture(300, 200, 3);
    const int result = WithFileSizeLimit(formerBytes.size() + 1000, [&] {
        BmpCodec codec;
        codec.Write(path, after.data(), 300, 200);
        return codec.status == "fwrite error\nGiving up" ? 0 : 1;
    });
    ASSERT_EQ(result, 0);
    EXPECT_TRUE(fakes::TempDir::ReadBytes(path) == formerBytes) << "the former bitmap was lost";
    // Nothing half-written is left beside it.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"sea.jpg.bmp"});
}

} // namespace
} // namespace velmora

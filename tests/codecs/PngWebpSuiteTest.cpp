// Every file of the PNG and WebP suites through ReadPicture: a good file
// gives exactly its reference picture (composited over black), a corrupt one
// is refused with a message that names the file.
#include "codecs/PictureReader.h"
#include "tests/codecs/ConvertRunner.h"
#include "tests/codecs/ReferencePictures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using reference::Bytes;

const fs::path kSuite = fs::path(VELMORA_PICTURE_SUITES_NEXT);

// The reference picture's RGB rows, or an explanation of why there is none.
::testing::AssertionResult MatchesReference(const reference::SuiteFile& file, const RgbImage& image) {
    const Bytes got = reference::TopDownRgb(image.pixels.get(), image.width, image.height);
    if (file.refPng.empty()) {
        if (static_cast<std::uint32_t>(image.width) != file.refWidth ||
            static_cast<std::uint32_t>(image.height) != file.refHeight)
            return ::testing::AssertionFailure() << "size " << image.width << "x" << image.height;
        if (reference::Sha256Hex(got) != file.refRgbSha256)
            return ::testing::AssertionFailure() << "pixels differ from the reference digest";
        return ::testing::AssertionSuccess();
    }
    const auto expected = reference::ReadPng(kSuite / file.refPng);
    if (!expected) return ::testing::AssertionFailure() << "cannot read " << file.refPng;
    if (static_cast<std::uint32_t>(image.width) != expected->width ||
        static_cast<std::uint32_t>(image.height) != expected->height)
        return ::testing::AssertionFailure() << "size " << image.width << "x" << image.height << ", expected "
                                             << expected->width << "x" << expected->height;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] != expected->rgb[i]) {
            const std::size_t pixel = i / 3;
            return ::testing::AssertionFailure()
                   << "pixel (" << pixel % image.width << ", " << pixel / image.width << ") channel " << i % 3
                   << " is " << int(got[i]) << ", expected " << int(expected->rgb[i]);
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(PngWebpSuite, GoodFilesGiveTheirReferencePicturesAndCorruptOnesAreRefused) {
    const fs::path manifest = kSuite / "manifest.json";
    if (!fs::exists(manifest)) GTEST_SKIP() << "the PNG and WebP suites are not at " << kSuite.string();
    for (const reference::SuiteFile& file : reference::ReadManifest(manifest)) {
        SCOPED_TRACE(file.id);
        const std::string path = (kSuite / "files" / file.id).string();
        const PictureRead read = ReadPicture(path);
        if (file.expected == "bad") {
            EXPECT_FALSE(read.Succeeded());
            ASSERT_EQ(read.notices.size(), 1u);
            EXPECT_NE(read.notices[0].text.find(path), std::string::npos) << read.notices[0].text;
            continue;
        }
        ASSERT_TRUE(read.Succeeded()) << (read.notices.empty() ? "" : read.notices[0].text);
        EXPECT_TRUE(read.notices.empty());
        EXPECT_TRUE(MatchesReference(file, read.image));
    }
}

// The same through velmora-convert, one run over copies of every file: a
// good file's BMP file beside it holds its reference picture; a corrupt one
// leaves no file and a message that names it.
TEST(PngWebpSuite, TheConverterWritesEveryGoodFileAndNamesEveryCorruptOne) {
    const fs::path manifest = kSuite / "manifest.json";
    if (!fs::exists(manifest)) GTEST_SKIP() << "the PNG and WebP suites are not at " << kSuite.string();
    const std::vector<reference::SuiteFile> files = reference::ReadManifest(manifest);
    fakes::TempDir dir;
    std::vector<std::string> pictures;
    for (const reference::SuiteFile& file : files) {
        const std::string copy = dir.File(fs::path(file.id).filename().string());
        fs::copy_file(kSuite / "files" / file.id, copy);
        pictures.push_back(copy);
    }
    const RunResult run = RunConvert(dir, pictures);
    EXPECT_EQ(run.exitCode, 1); // the corrupt files fail
    for (std::size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i].id);
        const std::string written = pictures[i] + ".bmp";
        if (files[i].expected == "bad") {
            EXPECT_FALSE(fs::exists(written));
            EXPECT_NE(
                run.errors.find("velmora-convert: " + pictures[i] + ": PNG :\nCan't read " + pictures[i]),
                std::string::npos);
            continue;
        }
        const PictureRead read = ReadPicture(written);
        ASSERT_TRUE(read.Succeeded());
        EXPECT_TRUE(MatchesReference(files[i], read.image));
    }
}

} // namespace
} // namespace velmora

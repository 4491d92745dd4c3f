// Every file of the BMP suite's "good" folder through the reader, compared
// pixel for pixel with the suite's own PNG of the picture.
#include "codecs/BmpCodec.h"
#include "codecs/PictureReader.h"
#include "tests/codecs/ReferencePictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using reference::Bytes;
using reference::ReadPng;
using reference::RgbPicture;

// The build must define VELMORA_PICTURE_SUITES as the root of the suites; the manifest, the
// bitmaps and the reference pictures are all looked up below it.
const fs::path kSuites = VELMORA_PICTURE_SUITES;

// A file that cannot be opened gives an empty string, so a missing manifest shows up later as
// missing reference pictures.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The reference picture of each suite file, as the suite's manifest names it.
std::map<std::string, std::string> ReferencesOf(const std::string& folder) {
    const std::string manifest = FileText(kSuites / "manifest.json");
    std::map<std::string, std::string> references;
    // Takes the text between the first two quotes after the key's colon: "id": "x/a.bmp" gives
    // x/a.bmp. An absent key gives an empty string. It expects string values without escaped
    // quotes.
    auto valueOf = [](const std::string& object, const std::string& key) -> std::string {
        const std::size_t name = object.find("\"" + key + "\"");
        if (name == std::string::npos) return {};
        const std::size_t open = object.find('"', object.find(':', name) + 1);
        if (open == std::string::npos) return {};
        return object.substr(open + 1, object.find('"', open + 1) - open - 1);
    };
    // An object is taken to end at the first closing brace after its opening one, so the entries
    // that matter must be flat, with no braces inside them.
    for (std::size_t open = manifest.find('{'); open != std::string::npos;
         open = manifest.find('{', open + 1)) {
        const std::string object = manifest.substr(open, manifest.find('}', open) - open);
        const std::string id = valueOf(object, "id");
        const std::string reference = valueOf(object, "ref_png");
        // rfind from position 0 is a prefix test. The folder and its slash are cut off the key,
        // because the test looks files up by their bare names.
        if (id.rfind(folder + "/", 0) == 0 && !reference.empty())
            references[id.substr(folder.size() + 1)] = reference;
    }
    // The suite has no picture of its own for its OS/2 1.x file; it holds
    // the same picture as pal8.bmp.
    references.emplace("pal8os2.bmp", "refs/" + folder + "/pal8.png");
    // emplace leaves an existing entry alone, so the fixed pair only fills a gap in the manifest.
    return references;
}

TEST(BmpSuite, EveryGoodFileReadsAsTheSuitesPictureAndRunLengthFilesAreRefused) {
    const fs::path folder = kSuites / "files" / "bmpsuite-g";
    if (!fs::is_directory(folder)) GTEST_SKIP() << "the picture suites are not at " << kSuites.string();
    const std::map<std::string, std::string> references = ReferencesOf("bmpsuite-g");
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        ++files;
        // Decoder order matches the byte order of the reference picture, so the two can be
        // compared without a conversion.
        const PictureRead bmp = BmpCodec().Read(entry.path().string(), {PixelOrder::Decoder});
        const std::int32_t width = bmp.image.width, height = bmp.image.height;
        const PixelBlock& block = bmp.image.pixels;
        // Refused files leave the loop before the reference lookup, so they need no reference
        // picture, but they have already been counted.
        if (name.find("rle") != std::string::npos) {
            EXPECT_EQ(bmp.status.Text(), "This is a compressed file.") << name;
            continue;
        }
        ASSERT_TRUE(bmp.status.IsOk()) << bmp.status.Text() << " " << name;
        const auto reference = references.find(name);
        ASSERT_NE(reference, references.end()) << name << " has no reference picture";
        const std::optional<RgbPicture> expected = ReadPng(kSuites / reference->second);
        ASSERT_TRUE(expected) << "cannot read " << reference->second;
        // The sizes must agree before the pixels are touched: the copy below takes as many bytes
        // from the block as the reference holds.
        ASSERT_EQ(static_cast<std::uint32_t>(width), expected->width) << name;
        ASSERT_EQ(static_cast<std::uint32_t>(height), expected->height) << name;
        const Bytes pixels(block.get(), block.get() + expected->rgb.size());
        EXPECT_TRUE(pixels == expected->rgb) << name << " differs from " << reference->second;
        // The main window's way in reads bitmap order directly.
        const PictureRead read = ReadPicture(entry.path().string(), PictureFormat::Bmp);
        ASSERT_TRUE(read.Succeeded()) << name;
        Bytes turned = expected->rgb;
        SwapPixelOrder(turned.data(), width, height);
        EXPECT_TRUE(Bytes(read.image.pixels.get(), read.image.pixels.get() + turned.size()) == turned)
            << name << " in bitmap order";
    }
    // Guards against a nearly empty folder, where the loop would pass with little or nothing
    // compared.
    EXPECT_GT(files, 20);
}

} // namespace
} // namespace velmora

// Every file of the BMP suite's "good" folder through the reader, compared
// pixel for pixel with the suite's own PNG of the picture.
#include "codecs/BmpCodec.h"
#include "codecs/PictureReader.h"

#include <gtest/gtest.h>
#include <zlib.h>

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
using Bytes = std::vector<std::uint8_t>;

const fs::path kSuites = VELMORA_PICTURE_SUITES;

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct RgbPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes rgb; // rows top first, red, green, blue
};

std::uint32_t Big32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

// A PNG reader for what the suite's reference pictures use: 8-bit grey or
// RGB, and grey or palette pictures of 1 to 8 bits, not interlaced.
std::optional<RgbPicture> ReadPng(const fs::path& path) {
    const std::string file = FileText(path);
    if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
    RgbPicture picture;
    int depth = 0, colourType = 0;
    std::string palette, compressed;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = Big32(file, at);
        const std::string type = file.substr(at + 4, 4);
        const std::string data = file.substr(at + 8, length);
        if (type == "IHDR") {
            picture.width = Big32(data, 0);
            picture.height = Big32(data, 4);
            depth = static_cast<std::uint8_t>(data[8]);
            colourType = static_cast<std::uint8_t>(data[9]);
            if (data[12] != 0) return std::nullopt; // interlaced
        } else if (type == "PLTE") {
            palette = data;
        } else if (type == "IDAT") {
            compressed += data;
        }
        at += 12 + length;
    }
    const int channels = colourType == 2 ? 3 : 1;
    if ((colourType == 2 && depth != 8) || (colourType != 0 && colourType != 2 && colourType != 3) ||
        depth > 8)
        return std::nullopt;
    const std::size_t stride = (std::size_t{picture.width} * channels * depth + 7) / 8;
    const std::size_t pixelBytes = std::max<std::size_t>(1, std::size_t(channels) * depth / 8);
    Bytes raw(picture.height * (stride + 1));
    uLongf rawSize = raw.size();
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(compressed.data()),
                   compressed.size()) != Z_OK ||
        rawSize != raw.size())
        return std::nullopt;

    Bytes previous(stride, 0), row(stride);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* line = raw.data() + y * (stride + 1);
        const int filter = line[0];
        for (std::size_t x = 0; x < stride; ++x) {
            const int a = x >= pixelBytes ? row[x - pixelBytes] : 0;
            const int b = previous[x];
            const int c = x >= pixelBytes ? previous[x - pixelBytes] : 0;
            int predictor = 0;
            if (filter == 1) predictor = a;
            if (filter == 2) predictor = b;
            if (filter == 3) predictor = (a + b) / 2;
            if (filter == 4) {
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predictor = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
            }
            row[x] = static_cast<std::uint8_t>(line[1 + x] + predictor);
        }
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            if (colourType == 2) {
                picture.rgb.insert(picture.rgb.end(), row.begin() + x * 3, row.begin() + x * 3 + 3);
                continue;
            }
            const std::size_t bit = std::size_t{x} * depth;
            const int value = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
            if (colourType == 3) {
                for (int c = 0; c < 3; ++c)
                    picture.rgb.push_back(static_cast<std::uint8_t>(palette.at(value * 3 + c)));
            } else {
                const auto grey = static_cast<std::uint8_t>(value * 255 / ((1 << depth) - 1));
                picture.rgb.insert(picture.rgb.end(), 3, grey);
            }
        }
        previous = row;
    }
    return picture;
}

// The reference picture of each suite file, as the suite's manifest names it.
std::map<std::string, std::string> ReferencesOf(const std::string& folder) {
    const std::string manifest = FileText(kSuites / "manifest.json");
    std::map<std::string, std::string> references;
    auto valueOf = [](const std::string& object, const std::string& key) -> std::string {
        const std::size_t name = object.find("\"" + key + "\"");
        if (name == std::string::npos) return {};
        const std::size_t open = object.find('"', object.find(':', name) + 1);
        if (open == std::string::npos) return {};
        return object.substr(open + 1, object.find('"', open + 1) - open - 1);
    };
    for (std::size_t open = manifest.find('{'); open != std::string::npos;
         open = manifest.find('{', open + 1)) {
        const std::string object = manifest.substr(open, manifest.find('}', open) - open);
        const std::string id = valueOf(object, "id");
        const std::string reference = valueOf(object, "ref_png");
        if (id.rfind(folder + "/", 0) == 0 && !reference.empty())
            references[id.substr(folder.size() + 1)] = reference;
    }
    // The suite has no picture of its own for its OS/2 1.x file; it holds
    // the same picture as pal8.bmp.
    references.emplace("pal8os2.bmp", "refs/" + folder + "/pal8.png");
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
        BmpCodec codec;
        std::int32_t width = 0, height = 0;
        PixelBlock block = codec.Read(entry.path().string(), width, height);
        if (name.find("rle") != std::string::npos) {
            EXPECT_EQ(codec.status.Text(), "This is a compressed file.") << name;
            continue;
        }
        ASSERT_TRUE(codec.status.IsOk()) << codec.status.Text() << " " << name;
        const auto reference = references.find(name);
        ASSERT_NE(reference, references.end()) << name << " has no reference picture";
        const std::optional<RgbPicture> expected = ReadPng(kSuites / reference->second);
        ASSERT_TRUE(expected) << "cannot read " << reference->second;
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
    EXPECT_GT(files, 20);
}

} // namespace
} // namespace velmora

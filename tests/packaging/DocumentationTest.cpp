// The README says what the tree has: the fuzz targets fuzz/run.sh builds,
// and the names the converted pictures really get.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Read(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The line of `text` that holds `part`; empty when none does.
std::string LineWith(const std::string& text, const std::string& part) {
    const std::size_t at = text.find(part);
    if (at == std::string::npos) return std::string();
    const std::size_t start = text.rfind('\n', at) + 1;
    return text.substr(start, text.find('\n', at) - start);
}

TEST(DocumentationTest, TheReadmeNamesEveryFuzzTargetTheScriptBuilds) {
    const std::string script = Read(VELMORA_SOURCE_DIR "/fuzz/run.sh");
    const std::string readme = Read(VELMORA_SOURCE_DIR "/README.md");
    ASSERT_FALSE(script.empty());
    // "targets=(bmp gif ...)": the default list.
    const std::string defaults = LineWith(script, "&& targets=(");
    const std::size_t open = defaults.find('('), close = defaults.find(')');
    ASSERT_NE(close, std::string::npos) << defaults;
    const std::string targets = defaults.substr(open + 1, close - open - 1);
    EXPECT_NE(LineWith(readme, "fuzz/run.sh SECONDS [" + targets + "]"), "") << targets;
}

TEST(DocumentationTest, TheReadmeNamesTheConvertedPicturesAsTheyAreWritten) {
    const std::string readme = Read(VELMORA_SOURCE_DIR "/README.md");
    const std::string row = LineWith(readme, "| converted pictures |");
    for (const char* name :
         {"PICTURE.jpg.bmp", "PICTURE.jpeg.bmp", "PICTURE.gif.bmp", "PICTURE.png.bmp", "PICTURE.webp.bmp"})
        EXPECT_NE(row.find(name), std::string::npos) << name;
    const std::string converter = LineWith(readme, "build/bin/velmora-convert [-o OUT.bmp]");
    for (const char* format : {"GIF", "JPEG", "PNG", "WebP", "BMP"})
        EXPECT_NE(converter.find(format), std::string::npos) << format;
}

} // namespace

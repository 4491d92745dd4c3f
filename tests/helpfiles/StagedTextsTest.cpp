// The text files of the installable set have the line ends of the platform
// they are staged for: CR LF for Windows (Notepad shows a text with bare LF
// ends as one long line on older Windows), LF for Linux; the help pages keep
// theirs. Each case stages a file of the product with StagePage.cmake.
#include "platform/linux/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <string>

namespace {

using velmora::fakes::TempDir;
using namespace std::chrono_literals;

std::string Stage(const std::string& platform, const std::string& in, const std::string& out) {
    const auto result = velmora::linux_desktop::RunBounded(
        {VELMORA_CMAKE, "-DPLATFORM=" + platform, "-DIN=" + in, "-DOUT=" + out, "-P",
         std::string(VELMORA_HELPFILES_DIR) + "/StagePage.cmake"},
        60s);
    EXPECT_TRUE(result.Succeeded()) << "staging " << in << " for " << platform;
    return TempDir::ReadBytes(out);
}

struct LineEnds {
    std::size_t crlf = 0;    // lines that end in CR LF
    std::size_t bareLf = 0;  // lines that end in LF alone
    std::size_t strayCr = 0; // CRs not followed by LF
};

LineEnds CountLineEnds(const std::string& text) {
    LineEnds ends;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            (i > 0 && text[i - 1] == '\r') ? ++ends.crlf : ++ends.bareLf;
        } else if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) {
            ++ends.strayCr;
        }
    }
    return ends;
}

struct StagedFile {
    const char* name;
    const char* platform;
    bool crlf; // every line ends in CR LF; otherwise every line in LF
};

class StagedTextsTest : public ::testing::TestWithParam<StagedFile> {};

TEST_P(StagedTextsTest, EndTheirLinesAsThePlatformExpects) {
    const StagedFile& file = GetParam();
    TempDir dir;
    const std::string text =
        Stage(file.platform, std::string(VELMORA_HELPFILES_DIR) + "/" + file.name, dir.File(file.name));
    const LineEnds ends = CountLineEnds(text);
    EXPECT_GT(ends.crlf + ends.bareLf, 10u) << "the staged file has hardly any lines";
    EXPECT_EQ(ends.strayCr, 0u);
    if (file.crlf) {
        EXPECT_EQ(ends.bareLf, 0u) << file.name << " for " << file.platform << " has lines without CR";
    } else {
        EXPECT_EQ(ends.crlf, 0u) << file.name << " for " << file.platform << " has CR LF line ends";
    }
}

INSTANTIATE_TEST_SUITE_P(Files, StagedTextsTest,
                         ::testing::Values(StagedFile{"readme.txt", "windows", true},
                                           StagedFile{"vmintro.txt", "windows", true},
                                           StagedFile{"readme.txt", "linux", false},
                                           StagedFile{"vmintro.txt", "linux", false},
                                           StagedFile{"vmintro.htm", "windows", false}),
                         [](const auto& info) {
                             std::string name = std::string(info.param.name) + "_" + info.param.platform;
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

// A source that already has CR LF ends, or a mix, gets one CR per line, and
// the other platform's part goes with its line ends.
TEST(StagedText, ASourceWithCrLfEndsGetsNoSecondCr) {
    TempDir dir;
    dir.Write("mixed.txt", "one\r\ntwo\n<!--linux-->\nlinux only\n<!--/linux-->\nthree\r\n");
    EXPECT_EQ(Stage("windows", dir.File("mixed.txt"), dir.File("out.txt")), "one\r\ntwo\r\nthree\r\n");
}

} // namespace

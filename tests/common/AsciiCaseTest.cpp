/*
 * Checks comparison, lower-casing and suffix matching that treat only the ASCII letters as having
 * case, whatever the C locale says.
 */
#include "common/AsciiCase.h"

#include <gtest/gtest.h>

#include <clocale>

namespace velmora {
namespace {

TEST(AsciiCaseTest, ComparesAsciiLettersWithoutCaseAndNothingElse) {
    // "[" and "{" differ by 0x20, as do "@" and "`", just like the two cases of a letter, so
    // masking that bit for every character would fail here.
    const struct {
        const char* a;
        const char* b;
        bool equal;
    } cases[] = {
        {"01/02/26", "01/02/26", true}, {"AbC", "aBc", true},         {".JPG", ".jpg", true},
        {"01/02/26", "01/03/26", false}, {"", "01/02/26", false},     {"abc", "abcd", false},
        {"\xC9t\xE9", "\xE9T\xE9", false}, {"[", "{", false}, {"@", "`", false},
    };
    // A toolkit may have switched the locale: the answer must not change.
    for (const char* locale : {"C", "tr_TR.ISO-8859-9", "de_DE.ISO-8859-1"}) {
        // A locale that is not installed leaves the current one in force, and the checks still
        // hold.
        std::setlocale(LC_CTYPE, locale);
        for (const auto& c : cases) EXPECT_EQ(EqualsIgnoringCase(c.a, c.b), c.equal) << c.a << " / " << c.b;
        EXPECT_EQ(ToLowerAscii("GNOME-Classic \xC9"), "gnome-classic \xC9");
    }
    // The locale belongs to the whole process, so later tests need it put back.
    std::setlocale(LC_CTYPE, "C");
}

TEST(AsciiCaseTest, EndingsCompareWithoutCase) {
    EXPECT_TRUE(EndsWithIgnoringCase("photo.JpEg", ".jpeg"));
    EXPECT_TRUE(EndsWithIgnoringCase(".bmp", ".BMP"));
    EXPECT_FALSE(EndsWithIgnoringCase("bmp", ".bmp"));
    EXPECT_FALSE(EndsWithIgnoringCase("photo.jpg.bmp", ".jpg"));
}

} // namespace
} // namespace velmora

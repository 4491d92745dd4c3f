/*
 * Checks the conversions between numbers and stored text in both directions. Two parameterized
 * suites run tables of texts through the integer and the double parser, and plain tests cover
 * narrowing to float, formatting and a locale with a decimal comma. The comparisons are exact, so
 * a parsed value must be the very double or float that the C++ literal gives.
 */
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace velmora {
namespace {

struct IntCase {
    const char* text;
    std::int32_t expected;
};

class ParseIntTextTest : public ::testing::TestWithParam<IntCase> {};

TEST_P(ParseIntTextTest, FollowsAtoi) {
    // The text is printed in quotes on failure, so leading blanks and the empty case can be seen.
    EXPECT_EQ(ParseIntText(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// Parsing skips leading blanks, takes one sign and stops at the first character that does not fit:
// "12abc" gives 12, "0x10" stops at the x and gives 0, and " - 4" gives 0 because a blank follows
// the sign. Values out of range clamp to the nearest 32-bit limit.
INSTANTIATE_TEST_SUITE_P(Texts, ParseIntTextTest,
                         ::testing::Values(IntCase{"7", 7}, IntCase{"  \t42", 42}, IntCase{"-3", -3},
                                           IntCase{"+5", 5}, IntCase{"12abc", 12}, IntCase{"abc", 0},
                                           IntCase{"", 0}, IntCase{" - 4", 0}, IntCase{"1.9", 1},
                                           IntCase{"0x10", 0}, IntCase{"2147483647", 2147483647},
                                           IntCase{"99999999999999999999", 2147483647},
                                           IntCase{"-99999999999999999999", -2147483647 - 1}));

struct FloatCase {
    const char* text;
    double expected;
};

class ParseFloatTextTest : public ::testing::TestWithParam<FloatCase> {};

TEST_P(ParseFloatTextTest, FollowsAtof) {
    EXPECT_EQ(ParseFloatText(GetParam().text), GetParam().expected) << '"' << GetParam().text << '"';
}

// An exponent counts only when digits follow it, so "2e+" is 2.0, while "1E-2x" is 0.01 with the x
// ignored. The words "inf" and "nan" give 0.0, but overflow still gives a signed infinity.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParseFloatTextTest,
    ::testing::Values(FloatCase{"0.33", 0.33}, FloatCase{"  30.00", 30.0}, FloatCase{"-2.5", -2.5},
                      FloatCase{"+1.25", 1.25}, FloatCase{".5", 0.5}, FloatCase{"5.", 5.0},
                      FloatCase{"1e3", 1000.0}, FloatCase{"1E-2x", 0.01}, FloatCase{"2e", 2.0},
                      FloatCase{"2e+", 2.0}, FloatCase{"3,5", 3.0}, FloatCase{"abc", 0.0}, FloatCase{"", 0.0},
                      FloatCase{".", 0.0}, FloatCase{"-", 0.0}, FloatCase{"inf", 0.0}, FloatCase{"nan", 0.0},
                      FloatCase{"1e-400", 0.0}, FloatCase{"1e400", std::numeric_limits<double>::infinity()},
                      FloatCase{"-1e400", -std::numeric_limits<double>::infinity()},
                      FloatCase{"0.0000e999", 0.0}));

TEST(ParseSingleTextTest, NarrowsBeyondFloatRangeToInfinity) {
    EXPECT_EQ(ParseSingleText("1e300"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(ParseSingleText("-1e300"), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(ParseSingleText("0.333"), 0.333f);
    // The largest float is about 3.40282347e+38. This text rounds down to it, while the next one
    // lies past the midpoint to the next step and so becomes infinity.
    EXPECT_EQ(ParseSingleText("3.4028235e+38"), std::numeric_limits<float>::max());
    EXPECT_EQ(ParseSingleText("3.4028236e+38"), std::numeric_limits<float>::infinity());
}

TEST(FormatTextTest, FormatsLikePrintf) {
    EXPECT_EQ(FormatIntText(0), "0");
    // Written as a subtraction because 2147483648 does not fit an int before the minus is applied.
    EXPECT_EQ(FormatIntText(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(FormatFixed2Text(0.5), "0.50");
    EXPECT_EQ(FormatFixed2Text(30.0), "30.00");
    EXPECT_EQ(FormatFixed2Text(static_cast<double>(0.333f)), "0.33");
    EXPECT_EQ(FormatFixed2Text(static_cast<double>(1.005f)), "1.00"); // 1.00499999...
    EXPECT_EQ(FormatFixed2Text(-0.125), "-0.12");                     // ties to even, as printf
    EXPECT_EQ(FormatFixed2Text(1e20), "100000000000000000000.00");
}

// A toolkit may switch the process to a locale with a decimal comma; the
// stored texts must still use a point both ways.
TEST(NumberTextLocaleTest, IgnoresTheProcessLocale) {
    const char* german = nullptr;
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"})
        if (std::setlocale(LC_NUMERIC, name)) {
            german = name;
            break;
        }
    // Without a comma locale the checks below would pass without proving anything.
    if (!german) GTEST_SKIP() << "no locale with a decimal comma is installed";
    EXPECT_EQ(FormatFixed2Text(0.5), "0.50");
    EXPECT_EQ(ParseFloatText("0.75"), 0.75);
    // The locale belongs to the whole process, so it is put back for later tests. The checks above
    // use EXPECT, which lets a failing run reach this line too.
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace
} // namespace velmora

// Which bytes are well-formed UTF-8: a list line that is not is read in the
// ANSI code page of the system that wrote it (common/ListText.h).
#include "common/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
    const char* what;
    std::string bytes;
    bool valid;
};

TEST(Utf8, TellsWellFormedTextFromOtherBytes) {
    const Case cases[] = {
        {"empty", "", true},
        {"ASCII path", "C:\\pics\\sea.bmp", true},
        {"Japanese", "C:\\\xe6\x97\xa5\xe6\x9c\xac.jpg", true},
        {"Greek", "\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1", true},
        {"Cyrillic", "\xd0\x9a\xd0\xb8\xd1\x80", true},
        {"emoji (four bytes)", "\xf0\x9f\x98\x80.bmp", true},
        {"highest code point U+10FFFF", "\xf4\x8f\xbf\xbf", true},
        {"Western ANSI e acute", "caf\xe9.bmp", false},
        {"ANSI euro sign", "\x80", false},
        {"lone continuation byte", "a\xa9z", false},
        {"sequence cut at the end", "\xe6\x97", false},
        {"sequence cut by ASCII", "\xe6x\xa5", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three bytes", "\xe0\x80\xaf", false},
        {"UTF-16 surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"lead byte F5", "\xf5\x80\x80\x80", false},
    };
    for (const Case& c : cases) EXPECT_EQ(velmora::IsValidUtf8(c.bytes), c.valid) << c.what;
}

} // namespace

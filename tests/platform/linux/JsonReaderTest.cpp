// The JSON reader the desktops' answers are read with: strict, bounded.
#include "platform/linux/JsonReader.h"
#include "platform/linux/desktops/Sway.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora {
namespace {

TEST(JsonReaderTest, RefusesAnythingButOneWellFormedValue) {
    const std::vector<std::string> bad = {
        "",
        "[",
        "[1,]",
        "{\"a\":1,}",
        "[01]",
        "[1.]",
        "[.5]",
        "[1e]",
        "[+1]",
        "[NaN]",
        "[1e999]",
        "[tru]",
        "[\"a\nb\"]",         // a raw line break inside a string
        "[\"\\x41\"]",        // not a JSON escape
        "[\"\\ud800\"]",      // half of a surrogate pair
        "[\"\\udc00x\"]",     // the other half alone
        "[\"\xC3\"]",         // a cut UTF-8 sequence
        "[\"\xC0\xAF\"]",     // an overlong one
        "[\"\xED\xA0\x80\"]", // an encoded surrogate
        "[\"\xFF\"]",
        "{\"a\" 1}",
        "{1: 2}",
        "[1] [2]",
        "[1] x",
        "'single'",
        std::string("[1]\0", 4),
        std::string(100, '[') + std::string(100, ']'), // deeper than allowed
    };
    for (const std::string& text : bad) {
        EXPECT_FALSE(linux_desktop::ReadJson(text)) << text;
        EXPECT_FALSE(linux_desktop::SwayMonitors(text)) << text;
    }
}

TEST(JsonReaderTest, ReadsValuesAndEscapes) {
    const auto value = linux_desktop::ReadJson(
        " {\"n\": -12.5e1, \"t\": true, \"f\": false, \"z\": null, \"s\": "
        "\"\\\"\\\\\\/\\b\\f\\n\\r\\t\\u00e9\","
        " \"a\": [0, 1e2, {}], \"n\": 3} \r\n");
    ASSERT_TRUE(value);
    ASSERT_NE(value->Member("s"), nullptr);
    EXPECT_EQ(value->Member("s")->text, "\"\\/\b\f\n\r\t\xC3\xA9");
    EXPECT_EQ(value->Member("n")->Int(), 3); // the last of a repeated name
    EXPECT_TRUE(value->Member("t")->boolean);
    EXPECT_EQ(value->Member("z")->kind, linux_desktop::JsonValue::Kind::Null);
    const linux_desktop::JsonValue& array = *value->Member("a");
    ASSERT_EQ(array.items.size(), 3u);
    EXPECT_EQ(array.items[1].Int(), 100);
    EXPECT_EQ(value->Member("missing"), nullptr);
    EXPECT_EQ(array.Member("s"), nullptr);
    // Nesting up to the limit is fine.
    EXPECT_TRUE(linux_desktop::ReadJson(std::string(32, '[') + std::string(32, ']')));
}

} // namespace
} // namespace velmora

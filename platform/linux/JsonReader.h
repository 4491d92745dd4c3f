// A small, strict JSON reader for the answers of desktop tools (sway's
// output list): whole documents only, standard syntax only, bounded depth.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::linux_desktop {

struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0.0;
    std::string text; // a String's value, as UTF-8
    std::vector<JsonValue> items;
    // An Object's members; of a name given twice the last one counts.
    std::map<std::string, JsonValue, std::less<>> members;

    // The member `name` of an Object; null for anything else.
    const JsonValue* Member(std::string_view name) const;
    // The number as an int when it is a whole number within int's range.
    std::optional<int> Int() const;
};

// The value `text` holds, nullopt unless it is exactly one JSON value
// (blanks around it allowed) nested no deeper than `maxDepth`. Strings must
// be UTF-8 without raw control characters; \u escapes become UTF-8, a lone
// surrogate is refused.
std::optional<JsonValue> ReadJson(std::string_view text, int maxDepth = 32);

} // namespace velmora::linux_desktop

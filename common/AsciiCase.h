// Letter case of ASCII text, independent of the process locale: names,
// endings, keys and dates compare the same whatever locale a toolkit chose.
// Bytes outside ASCII (code-page or UTF-8 letters) are left as they are.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// _stricmp(a, b) == 0 in the "C" locale: equal when compared ignoring ASCII
// letter case.
constexpr bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// True when `text` ends with `ending`, ignoring ASCII letter case.
constexpr bool EndsWithIgnoringCase(std::string_view text, std::string_view ending) {
    return text.size() >= ending.size() && EqualsIgnoringCase(text.substr(text.size() - ending.size()), ending);
}

// `text` with its ASCII capitals made small.
inline std::string ToLowerAscii(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}

} // namespace velmora

// Reading UTF-8 one character at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::linux_desktop {

struct Utf8Character {
    unsigned code = 0xFFFD; // the code point; U+FFFD when not valid
    std::size_t length = 1; // bytes taken: the sequence, or 1 when not valid
    bool valid = false;     // false for a malformed, overlong, surrogate or too large sequence
};

// The character whose sequence starts at `text[at]` (at < text.size()).
Utf8Character DecodeUtf8(std::string_view text, std::size_t at);

} // namespace velmora::linux_desktop

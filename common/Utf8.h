// Whether bytes are well-formed UTF-8.
#pragma once

#include <string_view>

namespace velmora {

// True when `text` is well-formed UTF-8: no stray continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF. ASCII is UTF-8.
bool IsValidUtf8(std::string_view text);

} // namespace velmora

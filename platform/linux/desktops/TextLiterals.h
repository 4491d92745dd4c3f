// Paths written the way the desktops' tools read them: as file URIs, as
// GVariant strings for gsettings, as JavaScript strings for Plasma's
// scripts, as quoted words for sway's command parser.
#pragma once

#include <string>

namespace velmora::linux_desktop {

// "file://" and the absolute path, every byte outside A-Z a-z 0-9 - . _ ~ /
// percent-encoded.
std::string FileUri(const std::string& absolutePath);

// `text` as a GVariant string literal in single quotes ('...'), as gsettings
// parses its value argument.
std::string GVariantStringLiteral(const std::string& text);

// `text` as a JavaScript string literal in double quotes: quotes,
// backslashes, control characters, '<', '>' and the line separators U+2028
// and U+2029 escaped, so that no text can end the literal or the line.
std::string JavaScriptStringLiteral(const std::string& text);

} // namespace velmora::linux_desktop

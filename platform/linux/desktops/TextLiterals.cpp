/*
 * Spells text so that a URI, GVariant or JavaScript parser takes it as data and not as syntax.
 * Each function walks its input once and appends to a new string, with no state shared between
 * calls. The URI and GVariant forms work byte by byte, while the JavaScript form decodes UTF-8 for
 * everything outside ASCII.
 */
#include "platform/linux/desktops/TextLiterals.h"

#include "platform/linux/Utf8.h"

namespace velmora::linux_desktop {

namespace {

void AppendUnicodeEscape(std::string& out, unsigned unit) {
    static const char hex[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(unit >> shift) & 15];
}

} // namespace

std::string FileUri(const std::string& absolutePath) {
    static const char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : absolutePath) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            // A blank becomes %20, and a '%' in a name becomes %25, so it is not read as the start
            // of an escape.
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

std::string GVariantStringLiteral(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string literal = "'";
    for (unsigned char c : text) {
        if (c == '\'' || c == '\\') {
            literal += '\\';
            literal += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            literal += "\\u00";
            literal += hex[c >> 4];
            literal += hex[c & 15];
        } else {
            literal += static_cast<char>(c);
        }
    }
    literal += '\'';
    return literal;
}

std::string JavaScriptStringLiteral(const std::string& text) {
    static const char hex[] = "0123456789abcdef";
    std::string literal = "\"";
    // The header has no step: each branch must move the position past what it read.
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c >= 0x80) {
            // Outside ASCII every character is escaped (as UTF-16 units):
            // the script stays ASCII, and the line separators cannot end it.
            const Utf8Character character = DecodeUtf8(text, at);
            at += character.length;
            const unsigned code = character.code;
            if (code >= 0x10000) {
                AppendUnicodeEscape(literal, 0xD800 + ((code - 0x10000) >> 10));
                AppendUnicodeEscape(literal, 0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                AppendUnicodeEscape(literal, code);
            }
            continue;
        }
        ++at;
        if (c == '"' || c == '\\') {
            literal += '\\';
            literal += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F || c == '<' || c == '>' || c == '\'') {
            literal += "\\x";
            literal += hex[c >> 4];
            literal += hex[c & 15];
        } else {
            literal += static_cast<char>(c);
        }
    }
    literal += '"';
    return literal;
}

} // namespace velmora::linux_desktop

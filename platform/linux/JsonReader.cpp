/*
 * Parses JSON text into a tree of JsonValue by recursive descent. ReadJson makes a Reader for one
 * call, and its Document asks Value for the top value; Value picks a parser by the next character,
 * and Object and Array call Value again for what they hold. The parsers share the position at_,
 * which only moves forward, so a false from one of them is passed up and ends the whole read.
 */
#include "platform/linux/JsonReader.h"

#include "platform/linux/Utf8.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace velmora::linux_desktop {

// The pointer leads into this object's own map, so it is good only while this value lives and its
// members stay unchanged.
const JsonValue* JsonValue::Member(std::string_view name) const {
    if (kind != Kind::Object) return nullptr;
    const auto found = members.find(name);
    return found == members.end() ? nullptr : &found->second;
}

std::optional<int> JsonValue::Int() const {
    // A whole number counts however it was written: 1e3 and 1000.0 both give 1000, while 3.5 gives
    // nullopt.
    if (kind != Kind::Number || number != std::floor(number)) return std::nullopt;
    // Checked before the cast, because converting a double outside int's range is undefined
    // behaviour.
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(number);
}

namespace {

// Keeps a view of the text, not a copy, so the text must outlive it. at_ must not pass the end of
// text_, since substr throws for a start beyond it.
class Reader {
public:
    Reader(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

    std::optional<JsonValue> Document() {
        JsonValue value;
        if (!Value(value, 0)) return std::nullopt;
        SkipBlanks();
        // Anything left over refuses the document, so "1 2" fails although its first value is
        // good.
        if (at_ != text_.size()) return std::nullopt;
        return value;
    }

private:
    void SkipBlanks() {
        while (at_ < text_.size() &&
               (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
            ++at_;
    }
    bool Take(char c) {
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool Word(std::string_view word) {
        // What follows the word is not looked at here: "nullx" matches, and the caller then fails
        // on the x.
        if (text_.substr(at_, word.size()) != word) return false;
        at_ += word.size();
        return true;
    }

    bool Value(JsonValue& value, int depth) {
        // The top value has depth 0 and each nesting adds one, which bounds the recursion. With
        // maxDepth 1, [1] is read, but [[1]] is refused because its number has depth 2.
        if (depth > maxDepth_) return false;
        SkipBlanks();
        if (at_ >= text_.size()) return false;
        switch (text_[at_]) {
        case '{':
            return Object(value, depth);
        case '[':
            return Array(value, depth);
        case '"':
            value.kind = JsonValue::Kind::String;
            return String(value.text);
        case 't':
            value.kind = JsonValue::Kind::Bool;
            value.boolean = true;
            return Word("true");
        case 'f':
            value.kind = JsonValue::Kind::Bool;
            return Word("false");
        case 'n':
            // The kind is left alone, as a new JsonValue already is Null.
            return Word("null");
        default:
            value.kind = JsonValue::Kind::Number;
            return Number(value.number);
        }
    }

    bool Object(JsonValue& value, int depth) {
        value.kind = JsonValue::Kind::Object;
        ++at_; // '{'
        SkipBlanks();
        if (Take('}')) return true;
        // After a comma another member must follow, so {"a":1,} fails when String finds no quote.
        do {
            SkipBlanks();
            std::string name;
            if (!String(name)) return false;
            SkipBlanks();
            if (!Take(':')) return false;
            JsonValue member;
            if (!Value(member, depth + 1)) return false;
            value.members[std::move(name)] = std::move(member);
            SkipBlanks();
        } while (Take(','));
        return Take('}');
    }

    bool Array(JsonValue& value, int depth) {
        value.kind = JsonValue::Kind::Array;
        ++at_; // '['
        SkipBlanks();
        if (Take(']')) return true;
        do {
            JsonValue item;
            // The same rule as for objects: in [1,] the closing bracket reaches Number, which
            // finds no digit.
            if (!Value(item, depth + 1)) return false;
            value.items.push_back(std::move(item));
            SkipBlanks();
        } while (Take(','));
        return Take(']');
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool Number(double& number) {
        const std::size_t start = at_;
        auto digits = [&] {
            const std::size_t first = at_;
            while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
            return at_ > first;
        };
        Take('-');
        if (Take('0')) {
            // A leading zero must stand alone before the point or exponent: 0.5 passes, 01 does
            // not.
            if (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') return false;
        } else if (!digits()) {
            return false;
        }
        if (Take('.') && !digits()) return false;
        if (Take('e') || Take('E')) {
            if (!Take('+')) Take('-');
            if (!digits()) return false;
        }
        // strtod needs a terminating null, which a view into the text does not promise.
        const std::string copy(text_.substr(start, at_ - start));
        number = std::strtod(copy.c_str(), nullptr);
        // A number too large for a double, such as 1e999, becomes infinity and is refused here.
        return std::isfinite(number);
    }

    bool Hex4(unsigned& code) {
        if (at_ + 4 > text_.size()) return false;
        code = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[at_++];
            // Each digit moves the earlier ones up four bits, so 00e9 ends as 0xE9.
            code <<= 4;
            if (c >= '0' && c <= '9')
                code |= static_cast<unsigned>(c - '0');
            else if (c >= 'a' && c <= 'f')
                code |= static_cast<unsigned>(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                code |= static_cast<unsigned>(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // The lead byte tells the length and each later byte carries six bits: 0xE9 becomes C3 A9, and
    // 0x1F600 becomes F0 9F 98 80. Surrogates must be sorted out before, as Escape does.
    static void AppendUtf8(std::string& out, unsigned code) {
        if (code < 0x80) {
            out += static_cast<char>(code);
        } else if (code < 0x800) {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else if (code < 0x10000) {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }

    bool Escape(std::string& out) {
        if (at_ >= text_.size()) return false;
        const char c = text_[at_++];
        switch (c) {
        case '"':
        case '\\':
        case '/':
            out += c;
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u': {
            unsigned code = 0;
            if (!Hex4(code)) return false;
            if (code >= 0xDC00 && code <= 0xDFFF) return false; // a low half alone
            if (code >= 0xD800 && code <= 0xDBFF) {
                unsigned low = 0;
                // The tests run in this order because each one consumes the text that the next
                // starts from.
                if (!Take('\\') || !Take('u') || !Hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            }
            AppendUtf8(out, code);
            return true;
        }
        default:
            return false;
        }
    }

    // One UTF-8 sequence starting at at_, copied to `out`; false for a
    // malformed, overlong or surrogate sequence.
    bool Utf8(std::string& out) {
        const Utf8Character character = DecodeUtf8(text_, at_);
        if (!character.valid) return false;
        out.append(text_.substr(at_, character.length));
        at_ += character.length;
        return true;
    }

    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (at_ < text_.size()) {
            // Unsigned, so that bytes from 0x80 up do not turn negative and pass for control
            // characters.
            const auto c = static_cast<unsigned char>(text_[at_]);
            if (c == '"') {
                ++at_;
                return true;
            }
            if (c < 0x20) return false;
            if (c == '\\') {
                ++at_;
                if (!Escape(out)) return false;
            } else if (c < 0x80) {
                out += static_cast<char>(c);
                ++at_;
            } else if (!Utf8(out)) {
                return false;
            }
        }
        // The text ended before the closing quote.
        return false;
    }

    std::string_view text_;
    int maxDepth_;
    std::size_t at_ = 0;
};

} // namespace

std::optional<JsonValue> ReadJson(std::string_view text, int maxDepth) {
    return Reader(text, maxDepth).Document();
}

} // namespace velmora::linux_desktop

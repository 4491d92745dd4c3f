/*
 * Reads the kernel's mount table and turns its text into records of device number, mount point,
 * type and source. Reading and parsing are separate, so the parser works on any text handed to it.
 * Each line is cut into views of the input, and only the fields that are kept are decoded into
 * strings of their own, so the records outlive the text.
 */
#include "platform/linux/MountInfo.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace velmora::linux_desktop {
namespace {

// Splits at single blanks; mountinfo escapes blanks inside fields.
std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (start <= line.size()) {
        std::size_t end = line.find(' ', start);
        if (end == std::string_view::npos) end = line.size();
        // Empty pieces are dropped, so doubled or trailing blanks do not shift the field numbers
        // the parser counts on.
        if (end > start) fields.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Undoes the kernel's octal escapes (\040 for a blank, \011, \012, \134).
std::string DecodeEscapes(std::string_view field) {
    std::string out;
    out.reserve(field.size());
    for (std::size_t i = 0; i < field.size(); ++i) {
        // All three digits must lie inside the field; a backslash without them is copied as it
        // stands.
        if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
            IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
            // For \040 this is 0 * 64 + 4 * 8 + 0 = 32, a blank; \134 gives 64 + 24 + 4 = 92, the
            // backslash itself.
            int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
            out.push_back(static_cast<char>(value & 0xFF));
            i += 3;
        } else {
            out.push_back(field[i]);
        }
    }
    return out;
}

bool ParseUnsigned(std::string_view text, unsigned& value) {
    if (text.empty()) return false;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "8" passes, "8x" stops early and fails, and a number too
    // large for unsigned sets ec.
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

bool ParseDevice(std::string_view field, unsigned& major, unsigned& minor) {
    std::size_t colon = field.find(':');
    if (colon == std::string_view::npos) return false;
    return ParseUnsigned(field.substr(0, colon), major) && ParseUnsigned(field.substr(colon + 1), minor);
}

} // namespace

std::vector<MountInfoLine> ParseMountInfo(std::string_view text) {
    std::vector<MountInfoLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::vector<std::string_view> fields = SplitFields(text.substr(start, end - start));
        // Moves on before the checks below, so that their continue goes to the next line and not
        // round the same one again.
        start = end + 1;

        // id parent major:minor root mount-point options [optional...] - type source super
        std::size_t dash = 6;
        while (dash < fields.size() && fields[dash] != "-") ++dash;
        // The number of optional fields varies, so type and source are counted from the lone dash.
        // With no optional field the dash is field 6, the type 7 and the source 8, hence at least
        // nine fields.
        if (fields.size() < 9 || dash + 2 >= fields.size()) continue;
        MountInfoLine line;
        if (!ParseDevice(fields[2], line.major, line.minor)) continue;
        line.mountPoint = DecodeEscapes(fields[4]);
        line.fsType = DecodeEscapes(fields[dash + 1]);
        line.source = DecodeEscapes(fields[dash + 2]);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string ReadMountInfo() {
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace velmora::linux_desktop

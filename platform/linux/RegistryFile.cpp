#include "platform/linux/RegistryFile.h"

#include "common/AsciiCase.h"

#include <cstddef>
#include <string_view>

namespace velmora::linux_desktop {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Views into the line: the lookups below run over every line of the file
// for each key and should not copy them.
std::string_view TrimRight(std::string_view text) {
    std::size_t end = text.size();
    while (end > 0 && (IsBlank(text[end - 1]) || text[end - 1] == '\r')) --end;
    return text.substr(0, end);
}

std::size_t SkipBlanks(const std::string& line, std::size_t at) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    return at;
}

// The key name of a "[...]" line, or nullopt for any other line.
std::optional<std::string_view> SectionName(const std::string& line) {
    std::size_t start = SkipBlanks(line, 0);
    if (start >= line.size() || line[start] != '[') return std::nullopt;
    std::string_view trimmed = TrimRight(line);
    if (start >= trimmed.size() || trimmed.back() != ']') return std::nullopt;
    if (trimmed.size() - start < 2) return std::nullopt;
    return trimmed.substr(start + 1, trimmed.size() - start - 2);
}

// True for a line that sets the default value ("@=..."), well-formed or not.
bool IsDefaultValueLine(const std::string& line, std::size_t& afterEquals) {
    std::size_t at = SkipBlanks(line, 0);
    if (at >= line.size() || line[at] != '@') return false;
    at = SkipBlanks(line, at + 1);
    if (at >= line.size() || line[at] != '=') return false;
    afterEquals = at + 1;
    return true;
}

// The string of a value written as "..." from `at` to the end of the line;
// nullopt when it is not exactly one well-formed quoted string.
std::optional<std::string> ParseQuotedString(const std::string& line, std::size_t at) {
    at = SkipBlanks(line, at);
    if (at >= line.size() || line[at] != '"') return std::nullopt;
    std::string value;
    for (++at; at < line.size(); ++at) {
        char c = line[at];
        if (c == '"') {
            std::size_t rest = SkipBlanks(line, at + 1);
            if (rest != line.size()) return std::nullopt;
            return value;
        }
        if (c == '\0') return std::nullopt;
        if (c == '\\') {
            if (at + 1 >= line.size()) return std::nullopt;
            char escaped = line[++at];
            if (escaped != '\\' && escaped != '"') return std::nullopt;
            value += escaped;
        } else {
            value += c;
        }
    }
    return std::nullopt; // no closing quote
}

} // namespace

std::string RegistryFile::EscapeString(const std::string& text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        if (c == '\\' || c == '"') escaped += '\\';
        escaped += c;
    }
    return escaped;
}

RegistryFile RegistryFile::Parse(const std::string& text) {
    RegistryFile file;
    if (text.empty()) return file;

    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        // Every CR before the LF goes: a CR kept at the end of a line would
        // be taken for part of a CR LF line end once the file is rewritten.
        while (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }

    // Editors that mark UTF-8 put a byte order mark in front.
    static const std::string kByteOrderMark = "\xEF\xBB\xBF";
    if (lines.front().compare(0, kByteOrderMark.size(), kByteOrderMark) == 0) {
        lines.front().erase(0, kByteOrderMark.size());
    }
    if (TrimRight(lines.front()) != kHeader) {
        file.damaged_ = true;
        return file;
    }
    file.lines_.assign(lines.begin() + 1, lines.end());
    return file;
}

std::optional<std::string> RegistryFile::DefaultValue(const std::string& keyName) const {
    std::optional<std::string> result;
    bool inKey = false;
    for (const std::string& line : lines_) {
        if (auto section = SectionName(line)) {
            inKey = EqualsIgnoringCase(*section, keyName);
            continue;
        }
        std::size_t afterEquals = 0;
        if (inKey && IsDefaultValueLine(line, afterEquals)) {
            result = ParseQuotedString(line, afterEquals);
        }
    }
    return result;
}

bool RegistryFile::SetDefaultValue(const std::string& keyName, const std::string& text) {
    if (text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return false;
    if (keyName.empty() || keyName.find_first_of(std::string("\r\n\0", 3)) != std::string::npos) {
        return false;
    }
    const std::string valueLine = "@=\"" + EscapeString(text) + "\"";

    bool inKey = false;
    bool replaced = false;
    std::size_t lastLineOfKey = 0;
    bool keyFound = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        if (auto section = SectionName(lines_[i])) {
            inKey = EqualsIgnoringCase(*section, keyName);
            if (inKey) {
                keyFound = true;
                lastLineOfKey = i;
            }
            continue;
        }
        if (!inKey) continue;
        std::size_t afterEquals = 0;
        if (IsDefaultValueLine(lines_[i], afterEquals)) {
            lines_[i] = valueLine;
            replaced = true;
        }
    }
    if (replaced) return true;

    if (keyFound) {
        // The key exists without a default value: put it right under the
        // key's last header line.
        lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(lastLineOfKey) + 1, valueLine);
        return true;
    }
    // A new key at the end, after one blank line.
    while (!lines_.empty() && TrimRight(lines_.back()).empty()) lines_.pop_back();
    lines_.emplace_back();
    lines_.push_back("[" + keyName + "]");
    lines_.push_back(valueLine);
    return true;
}

std::string RegistryFile::Serialize() const {
    std::string text = kHeader;
    text += '\n';
    for (const std::string& line : lines_) {
        text += line;
        text += '\n';
    }
    return text;
}

} // namespace velmora::linux_desktop

// Small text helpers the desktops' settings readers share.
#pragma once

#include <string>

namespace velmora::linux_desktop {

inline bool EndsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Calls `visit` with each line of `text`, without its line end and
// trailing blanks.
template <typename Visit>
void ForEachLine(const std::string& text, Visit visit) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        start = end + 1;
        visit(line);
    }
}

// The first line of a tool's answer, without its line end and blanks
// around it.
inline std::string TrimmedLine(const std::string& text) {
    std::string line = text.substr(0, text.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : line.substr(first);
}

// A monitor name that can stand as one word of a sway command or one part
// of an xfconf property path.
inline bool PlainName(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                     c == '_' || c == '.' || c == ':' || c >= 0x80;
        if (!plain) return false;
    }
    return true;
}

} // namespace velmora::linux_desktop

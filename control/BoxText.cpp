#include "control/BoxText.h"

#include <cstddef>
#include <vector>

namespace velmora {

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

std::string Trimmed(const std::string& line) {
    const std::size_t first = line.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return line.substr(first, line.find_last_not_of(' ') - first + 1);
}

bool IsOptionLine(const std::string& line) { return line.rfind("  -", 0) == 0; }

// Indented further than an option line: the rest of an option's description.
bool IsContinuation(const std::string& line) { return line.rfind("   ", 0) == 0 && !Trimmed(line).empty(); }

} // namespace

std::string TextForMessageBox(const std::string& consoleText) {
    std::string out;
    // What the line being built is: nothing yet, a paragraph, an option
    // still without its description, or an option with one.
    enum class Open { None, Paragraph, OptionName, Option } open = Open::None;
    const auto endLine = [&] {
        if (open != Open::None) out += '\n';
        open = Open::None;
    };
    for (const std::string& line : Lines(consoleText)) {
        const std::string words = Trimmed(line);
        if (words.empty()) {
            endLine();
            out += '\n';
        } else if (IsOptionLine(line)) {
            endLine();
            // The name ends where two blanks part it from the description.
            const std::size_t gap = words.find("  ");
            if (gap == std::string::npos) {
                out += words;
                open = Open::OptionName;
            } else {
                out += words.substr(0, gap) + ": " + Trimmed(words.substr(gap));
                open = Open::Option;
            }
        } else if (IsContinuation(line) && (open == Open::Option || open == Open::OptionName)) {
            out += (open == Open::OptionName ? ": " : " ") + words;
            open = Open::Option;
        } else if (words.rfind("Usage:", 0) == 0) {
            endLine();
            out += words + '\n';
        } else if (open == Open::Paragraph) {
            out += ' ' + words;
        } else {
            endLine();
            out += words;
            open = Open::Paragraph;
        }
    }
    endLine();
    return out;
}

} // namespace velmora

/*
 * Reads and rewrites INI text line by line, without building a model of the file, so lines that
 * are not being set pass through in their order. WriteIniValues reads the file, lets WithIniValues
 * compute the new text and replaces the file in one step.
 */
#include "platform/linux/desktops/IniText.h"

#include "common/AtomicFile.h"
#include "platform/linux/desktops/TextLines.h"

namespace velmora::linux_desktop {

namespace {

bool IsSection(const std::string& line) { return !line.empty() && line[0] == '['; }

// The key of a "key=value" line; empty for any other line.
std::string KeyOf(const std::string& line) {
    // Only spaces before the equals sign are dropped: "mode =fit" has the key "mode".
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos || IsSection(line)) return std::string();
    std::string key = line.substr(0, equals);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    return key;
}

} // namespace

std::optional<std::string> IniValue(const std::string& text, const std::string& section,
                                    const std::string& key) {
    std::optional<std::string> value;
    bool inSection = false;
    ForEachLine(text, [&](const std::string& line) {
        if (IsSection(line)) {
            inSection = line == "[" + section + "]";
        } else if (inSection && KeyOf(line) == key) {
            std::string found = line.substr(line.find('=') + 1);
            const std::size_t first = found.find_first_not_of(' ');
            // Later matches overwrite earlier ones, so the last duplicate counts. A key with
            // nothing after the equals sign gives an empty string, not nullopt.
            value = first == std::string::npos ? std::string() : found.substr(first);
        }
    });
    return value;
}

std::string WithIniValues(const std::string& text, const std::string& section,
                          const std::vector<std::pair<std::string, std::string>>& values) {
    std::vector<std::string> lines;
    ForEachLine(text, [&](const std::string& line) { lines.push_back(line); });
    std::vector<bool> written(values.size(), false);
    std::vector<std::string> out;
    bool inSection = false, sectionSeen = false;
    // Inserts the values not yet written, in their given order. With "[*]", "a=1" and a blank line
    // in `out`, `at` goes from 3 back to 2, and a new "b=2" lands before the blank line.
    auto addMissing = [&] {
        // Before the blank lines that end the section.
        std::size_t at = out.size();
        while (at > 0 && out[at - 1].empty()) --at;
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (written[i]) continue;
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(at++),
                       values[i].first + "=" + values[i].second);
            written[i] = true;
        }
    };
    for (const std::string& line : lines) {
        if (IsSection(line)) {
            // The next header is not in `out` yet, so the additions still fall into the section
            // that ends here.
            if (inSection) addMissing();
            inSection = line == "[" + section + "]";
            sectionSeen = sectionSeen || inSection;
        } else if (inSection) {
            const std::string key = KeyOf(line);
            bool replaced = false;
            for (std::size_t i = 0; i < values.size() && !key.empty(); ++i) {
                if (values[i].first != key) continue;
                // Only the first line of a key is rewritten; later duplicates are dropped, as
                // IniValue would otherwise read an old value from them.
                if (!written[i]) out.push_back(key + "=" + values[i].second);
                written[i] = true;
                replaced = true;
                break;
            }
            if (replaced) continue;
        }
        out.push_back(line);
    }
    if (inSection) addMissing();
    if (!sectionSeen) {
        // A blank line sets the new section apart, unless the text is empty or already ends with
        // one.
        if (!out.empty() && !out.back().empty()) out.emplace_back();
        out.push_back("[" + section + "]");
        addMissing();
    }
    std::string result;
    for (const std::string& line : out) result += line + "\n";
    return result;
}

bool WriteIniValues(const std::string& path, const std::string& section,
                    const std::vector<std::pair<std::string, std::string>>& values) {
    std::string text;
    ReadWholeFile(path, text, nullptr, 1u << 20); // a missing file is an empty one
    ReplaceOptions options;
    options.createFolders = true;
    return ReplaceFileAtomically(path, WithIniValues(text, section, values), options);
}

} // namespace velmora::linux_desktop

/*
 * Builds and reads the two messages of the control exchange: the request line and the acknowledged
 * reply. One word table serves both directions, so a verb is read back exactly as it was written.
 * Reading is strict about length, blanks and line ends, which keeps a message that was cut short
 * from passing as a complete one.
 */
#include "control/ControlProtocol.h"

#include <algorithm>
#include <array>
#include <utility>

namespace velmora {

namespace {

// A new verb needs an entry here and a larger array size. Without the entry RequestLine returns an
// empty string and ParseRequestLine does not know the verb.
constexpr std::array<std::pair<ControlVerb, std::string_view>, 18> kWords{{
    {ControlVerb::ComeForward, "come-forward"},
    {ControlVerb::Next, "next"},
    {ControlVerb::Pause, "pause"},
    {ControlVerb::Resume, "resume"},
    {ControlVerb::Show, "show"},
    {ControlVerb::Quit, "quit"},
    {ControlVerb::Status, "status"},
    {ControlVerb::Placement, "placement"},
    {ControlVerb::Monitors, "monitors"},
    {ControlVerb::AddFolder, "add-folder"},
    {ControlVerb::AddDarkFolder, "add-dark-folder"},
    {ControlVerb::RemoveFolder, "remove-folder"},
    {ControlVerb::Folders, "folders"},
    {ControlVerb::LockScreen, "lockscreen"},
    {ControlVerb::Previous, "previous"},
    {ControlVerb::Favourite, "favourite"},
    {ControlVerb::Ban, "ban"},
    {ControlVerb::Unban, "unban"},
}};

constexpr std::string_view kAcknowledged = "ok\n";

bool IsWord(std::string_view word) {
    // std::all_of is true for an empty range, hence the separate test for an empty word.
    return !word.empty() &&
           std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

bool IsPath(std::string_view path) {
    // Blanks are allowed in a path. The explicit length 3 keeps the NUL byte in the set; from the
    // literal alone the view would end before it.
    return !path.empty() && path.size() <= kMaxRequestPathBytes &&
           path.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

} // namespace

bool VerbCarriesPath(ControlVerb verb) {
    return verb == ControlVerb::AddFolder || verb == ControlVerb::AddDarkFolder ||
           verb == ControlVerb::RemoveFolder || verb == ControlVerb::Unban;
}

bool VerbCarriesWord(ControlVerb verb) {
    return verb == ControlVerb::Placement || verb == ControlVerb::Monitors || verb == ControlVerb::LockScreen;
}

std::string RequestLine(const ControlRequest& request) {
    for (const auto& [known, word] : kWords) {
        if (known != request.verb) continue;
        std::string line(word);
        if (VerbCarriesWord(request.verb) || VerbCarriesPath(request.verb)) line += ' ' + request.word;
        return line + '\n';
    }
    return {};
}

std::optional<ControlRequest> ParseRequestLine(std::string_view line) {
    if (line.size() > kMaxRequestBytes || !line.ends_with('\n')) return std::nullopt;
    line.remove_suffix(1);
    const std::size_t blank = line.find(' ');
    // Without a blank, find gives npos and substr takes the whole line, as for "next". In
    // "placement fill" the blank is at 9 and the value starts at 10.
    const std::string_view verbWord = line.substr(0, blank);
    for (const auto& [verb, word] : kWords) {
        if (verbWord != word) continue;
        const bool carriesPath = VerbCarriesPath(verb);
        // The line end removed above is counted again: 63 characters before it still pass, 64 do
        // not.
        if (!carriesPath && line.size() + 1 > kMaxShortRequestBytes) return std::nullopt;
        if (!VerbCarriesWord(verb) && !carriesPath) {
            if (blank != std::string_view::npos) return std::nullopt;
            return ControlRequest{verb, {}};
        }
        if (blank == std::string_view::npos) return std::nullopt;
        // A second blank stays in the value: a path may hold it, but a word is then refused.
        const std::string_view value = line.substr(blank + 1);
        if (carriesPath ? !IsPath(value) : !IsWord(value)) return std::nullopt;
        return ControlRequest{verb, std::string(value)};
    }
    return std::nullopt;
}

std::string ReplyFor(const std::string& text) {
    std::string reply = text;
    // Keeps the closing line separate: "a" becomes "a\nok\n", and an empty text gives just "ok\n".
    if (!reply.empty() && !reply.ends_with('\n')) reply += '\n';
    return reply + std::string(kAcknowledged);
}

std::optional<std::string> ParseReply(std::string_view reply) {
    if (!reply.ends_with(kAcknowledged)) return std::nullopt;
    reply.remove_suffix(kAcknowledged.size());
    // The closing line stands on a line of its own.
    if (!reply.empty() && !reply.ends_with('\n')) return std::nullopt;
    return std::string(reply);
}

} // namespace velmora

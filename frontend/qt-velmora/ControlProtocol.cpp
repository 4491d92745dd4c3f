/*
 * Turns commands and reply texts into the bytes that pass between two instances, and back. Both
 * request functions read one word table and both reply functions share one closing line, so the
 * two directions cannot drift apart.
 */
#include "frontend/qt-velmora/ControlProtocol.h"

#include <array>
#include <utility>

namespace velmora {

namespace {

constexpr std::array<std::pair<ControlCommand, std::string_view>, 7> kWords{{
    {ControlCommand::ComeForward, "come-forward"},
    {ControlCommand::Next, "next"},
    {ControlCommand::Pause, "pause"},
    {ControlCommand::Resume, "resume"},
    {ControlCommand::Show, "show"},
    {ControlCommand::Quit, "quit"},
    {ControlCommand::Status, "status"},
}};

constexpr std::string_view kAcknowledged = "ok\n";

} // namespace

std::string RequestLine(ControlCommand command) {
    for (const auto& [known, word] : kWords)
        if (known == command) return std::string(word) + '\n';
    // Reached only by a command without a row in kWords.
    return {};
}

std::optional<ControlCommand> ParseRequestLine(std::string_view line) {
    if (line.size() > kMaxRequestBytes || !line.ends_with('\n')) return std::nullopt;
    line.remove_suffix(1);
    for (const auto& [command, word] : kWords)
        if (line == word) return command;
    return std::nullopt;
}

std::string ReplyFor(const std::string& text) {
    std::string reply = text;
    // "a" becomes "a\nok\n"; an empty text gives "ok\n" alone.
    if (!reply.empty() && !reply.ends_with('\n')) reply += '\n';
    return reply + std::string(kAcknowledged);
}

// The returned text keeps its line end: "a\nok\n" gives "a\n". "book\n" is refused, since "bo" is
// left before the closing line.
std::optional<std::string> ParseReply(std::string_view reply) {
    if (!reply.ends_with(kAcknowledged)) return std::nullopt;
    reply.remove_suffix(kAcknowledged.size());
    // The closing line stands on a line of its own.
    if (!reply.empty() && !reply.ends_with('\n')) return std::nullopt;
    return std::string(reply);
}

} // namespace velmora

// What passes over the single-instance socket: one request line from the
// caller, then the running instance's reply text and a closing "ok" line.
// Toolkit-free, so that the wire format is tested on its own.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

enum class ControlCommand {
    ComeForward, // a second plain start
    Next,
    Pause,
    Resume,
    Show,
    Quit,
    Status,
};

// A request is one short line; anything longer is not a request.
inline constexpr std::size_t kMaxRequestBytes = 64;
// Replies are status texts: a few lines with paths in them.
inline constexpr std::size_t kMaxReplyBytes = 64 * 1024;

// The request line for `command`, with its line end.
std::string RequestLine(ControlCommand command);
// The command a received line asks for: exactly one known word and its
// line end; nullopt for anything else.
std::optional<ControlCommand> ParseRequestLine(std::string_view line);

// The reply for a handled command: `text` (may be empty) and the closing line.
std::string ReplyFor(const std::string& text);
// The text of a complete reply; nullopt when it lacks the closing line
// (the instance did not acknowledge).
std::optional<std::string> ParseReply(std::string_view reply);

} // namespace velmora

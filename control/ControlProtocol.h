// What a command line asks of a running velmora, and the wire format both
// systems use for it: one request line from the caller, then the running
// instance's reply text and a closing "ok" line. On Linux the lines travel
// over the single-instance socket; on Windows over the user's control pipe,
// the request and the reply each one message.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

// Every verb a running velmora answers; the one list both the parser and
// the protocol use.
enum class ControlVerb {
    ComeForward, // a second plain start
    Next,
    Pause,
    Resume,
    Show,
    Quit,
    Status,
    Placement,     // carries a placement word
    Monitors,      // carries a monitor-mode word
    AddFolder,     // carries a folder
    AddDarkFolder, // carries a folder, added (or marked) for the dark look
    RemoveFolder,  // carries a folder
    Folders,
    LockScreen, // carries a lock-screen word
    Previous,
    Favourite,
    Ban,
    Unban, // carries a path
};

struct ControlRequest {
    ControlVerb verb = ControlVerb::Status;
    // The value of a verb that carries one: a word (Placement, Monitors)
    // or a path (AddFolder, AddDarkFolder, RemoveFolder); empty for the
    // others.
    std::string word;
    bool operator==(const ControlRequest&) const = default;
};

// True for the verbs that carry a word.
bool VerbCarriesWord(ControlVerb verb);
// True for the verbs that carry a path.
bool VerbCarriesPath(ControlVerb verb);

// A request is one line: a verb and at most a path; anything longer is not
// a request.
inline constexpr std::size_t kMaxRequestBytes = 4200;
// A request without a path is short: one verb and at most one word.
inline constexpr std::size_t kMaxShortRequestBytes = 64;
// The longest path a request carries.
inline constexpr std::size_t kMaxRequestPathBytes = 4096;
// Replies are status texts: a few lines with paths in them.
inline constexpr std::size_t kMaxReplyBytes = 64 * 1024;

// The request line for `request`, with its line end: "next\n",
// "placement fill\n".
std::string RequestLine(const ControlRequest& request);
// The request a received line asks for: exactly one known verb (and, for
// a verb that carries one, a single blank and a non-empty word of letters
// or a path without line breaks or NUL bytes), then the line end; nullopt
// for anything else. The word is not checked
// against the known ones here: the receiver does that.
std::optional<ControlRequest> ParseRequestLine(std::string_view line);

// The reply for a handled command: `text` (may be empty) and the closing line.
std::string ReplyFor(const std::string& text);
// The text of a complete reply; nullopt when it lacks the closing line
// (the instance did not acknowledge).
std::optional<std::string> ParseReply(std::string_view reply);

} // namespace velmora

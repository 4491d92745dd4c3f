// The control protocol: request lines and replies.
#include "control/ControlProtocol.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora {
namespace {

// Checks both directions of the text protocol between a sender and the running instance. A table
// feeds whole lines to ParseRequestLine, where a row without a request means the line must be
// refused. The later tests send requests through RequestLine and texts through ReplyFor, then
// parse the results back, so writer and reader cannot drift apart unnoticed. The parser checks
// only the form of a placement or monitors word; whether it names a mode is left to the receiver.
struct RequestCase {
    const char* name;
    std::string line;
    std::optional<ControlRequest> request;
};

// "/ppp...": a path of `bytes` bytes.
std::string LongPath(std::size_t bytes) {
    // The slash counts as one of the bytes: LongPath(4096) is "/" and 4095 times 'p'. bytes must
    // be at least 1, as bytes - 1 is unsigned and would wrap at 0.
    std::string path("/");
    path.append(bytes - 1, 'p');
    return path;
}

std::string AddFolderLine(const std::string& path) {
    // Verb and blank take 11 bytes and the line end one, so a path of 4096 bytes makes a line of
    // 4108.
    std::string line("add-folder ");
    line.append(path).append(1, '\n');
    return line;
}

class RequestLineTest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(RequestLineTest, OnlyAKnownVerbWithItsWordAndLineEndIsARequest) {
    // Both sides are optionals, and two empty ones compare equal, so one check serves accepted and
    // refused lines alike.
    EXPECT_EQ(ParseRequestLine(GetParam().line), GetParam().request);
}

// The length limit for folders is on the path: 4096 bytes pass and 4097 do not. Lines for other
// verbs are held much shorter, as the refused ones of 101 and 71 bytes show. The row with the NUL
// passes the length 6 explicitly; without it the string would end at "next" and test only the
// absent line end. The byte \xe9 is not valid UTF-8 by itself and must come through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Lines, RequestLineTest,
    ::testing::Values(
        RequestCase{"ComeForward", "come-forward\n", ControlRequest{ControlVerb::ComeForward, ""}},
        RequestCase{"Next", "next\n", ControlRequest{ControlVerb::Next, ""}},
        RequestCase{"Pause", "pause\n", ControlRequest{ControlVerb::Pause, ""}},
        RequestCase{"Resume", "resume\n", ControlRequest{ControlVerb::Resume, ""}},
        RequestCase{"Show", "show\n", ControlRequest{ControlVerb::Show, ""}},
        RequestCase{"Quit", "quit\n", ControlRequest{ControlVerb::Quit, ""}},
        RequestCase{"Status", "status\n", ControlRequest{ControlVerb::Status, ""}},
        RequestCase{"Placement", "placement fill\n", ControlRequest{ControlVerb::Placement, "fill"}},
        RequestCase{"Monitors", "monitors span\n", ControlRequest{ControlVerb::Monitors, "span"}},
        // The receiver checks the word against the known ones.
        RequestCase{"AnyWordOfLetters", "placement zoom\n", ControlRequest{ControlVerb::Placement, "zoom"}},
        RequestCase{"PlacementWithoutWord", "placement\n", std::nullopt},
        RequestCase{"PlacementEmptyWord", "placement \n", std::nullopt},
        RequestCase{"PlacementTwoWords", "placement fit fill\n", std::nullopt},
        RequestCase{"PlacementTwoBlanks", "placement  fit\n", std::nullopt},
        RequestCase{"PlacementWordWithSlash", "placement ../x\n", std::nullopt},
        RequestCase{"PlacementCapitals", "placement FIT\n", std::nullopt},
        RequestCase{"NextWithAWord", "next fill\n", std::nullopt},
        RequestCase{"NoLineEnd", "next", std::nullopt},
        RequestCase{"WindowsLineEnd", "next\r\n", std::nullopt},
        RequestCase{"TrailingBlank", "next \n", std::nullopt},
        RequestCase{"Capitals", "NEXT\n", std::nullopt}, RequestCase{"Unknown", "reboot\n", std::nullopt},
        RequestCase{"Empty", "\n", std::nullopt},
        RequestCase{"EmbeddedZero", std::string("next\0\n", 6), std::nullopt},
        RequestCase{"TwoLines", "next\nquit\n", std::nullopt},
        RequestCase{"Oversize", std::string(100, 'a') + "\n", std::nullopt},
        RequestCase{"OversizeWord", "placement " + std::string(60, 'f') + "\n", std::nullopt},
        // A path is any bytes but a line break or NUL, blanks included.
        RequestCase{"AddFolder", "add-folder /p/My Pictures\n",
                    ControlRequest{ControlVerb::AddFolder, "/p/My Pictures"}},
        RequestCase{"RemoveFolderNotUtf8", "remove-folder /p/caf\xe9\n",
                    ControlRequest{ControlVerb::RemoveFolder, "/p/caf\xe9"}},
        RequestCase{"AddFolderLongPath", AddFolderLine(LongPath(4096)),
                    ControlRequest{ControlVerb::AddFolder, LongPath(4096)}},
        RequestCase{"AddFolderTooLong", AddFolderLine(LongPath(4097)), std::nullopt},
        RequestCase{"AddFolderWithoutPath", "add-folder\n", std::nullopt},
        RequestCase{"AddFolderCarriageReturn", "add-folder /p\r\n", std::nullopt},
        RequestCase{"Folders", "folders\n", ControlRequest{ControlVerb::Folders, ""}},
        RequestCase{"FoldersWithAPath", "folders /p\n", std::nullopt}),
    [](const ::testing::TestParamInfo<RequestCase>& info) { return std::string(info.param.name); });

TEST(RequestLine, EveryRequestReadsBackAsItself) {
    // Covers verbs without a word, with a mode word and with a path containing a blank.
    // AddDarkFolder has no row in the table above, so this is the check on its line.
    for (const ControlRequest& request :
         {ControlRequest{ControlVerb::ComeForward, ""}, ControlRequest{ControlVerb::Quit, ""},
          ControlRequest{ControlVerb::Placement, "centre"}, ControlRequest{ControlVerb::Monitors, "each"},
          ControlRequest{ControlVerb::AddFolder, "/p/a b"},
          ControlRequest{ControlVerb::AddDarkFolder, "/p/n"}, ControlRequest{ControlVerb::Folders, ""}})
        EXPECT_EQ(ParseRequestLine(RequestLine(request)), request) << RequestLine(request);
}

TEST(ReplyTest, AnAcknowledgedReplyCarriesItsTextAndNothingElseIsOne) {
    // A text that does not end its last line gains a line end on the way: "no line end" comes back
    // as "no line end\n". An empty text stays empty and is still an acknowledgement, not
    // std::nullopt.
    for (const std::string text : {"", "velmora is running\nentries: 2\n", "no line end"})
        EXPECT_EQ(ParseReply(ReplyFor(text)), text.empty() || text.ends_with('\n') ? text : text + "\n");
    // The acknowledgement must be a complete last line of its own. "text\nok" could be a reply cut
    // short, and "textok\n" and "nok\n" only happen to end in the same letters.
    for (const std::string reply : {"", "ok", "ok\r\n", "text\nok", "textok\n", "nok\n"})
        EXPECT_EQ(ParseReply(reply), std::nullopt) << reply;
}

} // namespace
} // namespace velmora

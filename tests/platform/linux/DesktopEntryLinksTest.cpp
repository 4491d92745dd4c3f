/*
 * Checks the text of desktop entries and the files that DesktopEntryLinks::Create writes from it.
 * The text tests compare exact escaped values picked out by Field, and ParseExec reads Exec back
 * as an independent check on the quoting. The file tests take DesktopEntryText as the expected
 * content, so they rely on the text tests for its correctness. Each of them works in its own
 * temporary directory. A failing Create must return false and leave the reason in errno.
 */
#include "PlatformTestSupport.h"

#include "platform/linux/DesktopEntryLinks.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

namespace velmora {
namespace {

using fakes::TempDir;
using linux_desktop::DesktopEntryLinks;

// Reads an Exec= value back the way a desktop reads it: first the string
// escapes of the file format, then the quoting of the command line, then
// the %% field code. Returns the arguments.
std::vector<std::string> ParseExec(const std::string& value) {
    std::string unescaped;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            char c = value[++i];
            // An escape outside the four letters yields the character itself, so a doubled
            // backslash becomes one. A single backslash at the very end is kept by the other
            // branch.
            unescaped += c == 's' ? ' ' : c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
        } else {
            unescaped += value[i];
        }
    }
    std::vector<std::string> arguments;
    std::string current;
    // `any` records that an argument has begun, even with nothing in it yet. Thus a pair of empty
    // quotes gives one empty argument, while repeated spaces give none.
    bool inQuotes = false, any = false;
    for (std::size_t i = 0; i < unescaped.size(); ++i) {
        char c = unescaped[i];
        if (inQuotes) {
            if (c == '"') {
                inQuotes = false;
            } else if (c == '\\' && i + 1 < unescaped.size()) {
                char next = unescaped[++i];
                // Within quotes a backslash may stand only before these four characters.
                EXPECT_TRUE(next == '"' || next == '`' || next == '$' || next == '\\')
                    << "undefined escape \\" << next;
                current += next;
            } else {
                EXPECT_TRUE(c != '`' && c != '$') << "unescaped " << c << " in quotes";
                current += c;
            }
        } else if (c == '"') {
            inQuotes = any = true;
        } else if (c == ' ') {
            if (any) arguments.push_back(current);
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
        // `c` is still the character read at the top of the loop. The first percent sign has been
        // added by now and the second is skipped, so 100%% comes back as 100%, inside quotes or
        // out.
        if (c == '%') {
            EXPECT_TRUE(i + 1 < unescaped.size() && unescaped[i + 1] == '%') << "lone field code";
            ++i;
        }
    }
    EXPECT_FALSE(inQuotes) << "unterminated quote";
    // No space follows the last argument, so the loop has not stored it.
    if (any) arguments.push_back(current);
    return arguments;
}

// The newline in front makes the key match only at the start of a line, and the 2 added to its
// length covers that newline and the equals sign. A missing key gives "<missing>", which keeps it
// apart from an empty value.
std::string Field(const std::string& text, const std::string& key) {
    std::size_t at = text.find("\n" + key + "=");
    if (at == std::string::npos) return "<missing>";
    at += key.size() + 2;
    return text.substr(at, text.find('\n', at) - at);
}

TEST(DesktopEntryTextTest, ExecQuotingSurvivesAwkwardPaths) {
    // Two layers of escaping add up: a dollar sign gets one backslash from the quoting, which the
    // file format doubles, so two stand in the file. A backslash in the path ends up as four.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/usr/bin/velmora", "\"/usr/bin/velmora\""},
        {"/opt/My Apps/velmora", "\"/opt/My Apps/velmora\""},
        {"/opt/say \"hi\"/velmora", "\"/opt/say \\\\\"hi\\\\\"/velmora\""},
        {"/opt/$HOME/velmora", "\"/opt/\\\\$HOME/velmora\""},
        {"/opt/back\\slash/velmora", "\"/opt/back\\\\\\\\slash/velmora\""},
        {"/opt/`id`/velmora", "\"/opt/\\\\`id\\\\`/velmora\""},
        {"/opt/100%/velmora", "\"/opt/100%%/velmora\""},
        {"/opt/it's;a|b&c>d<e~f*g?h#i(j)k/velmora", "\"/opt/it's;a|b&c>d<e~f*g?h#i(j)k/velmora\""},
        {"/opt/tab\there/new\nline", "\"/opt/tab\\there/new\\nline\""},
        {"/opt/caf\xC3\xA9/velmora", "\"/opt/caf\xC3\xA9/velmora\""},
    };
    for (const auto& [target, exec] : cases) {
        SCOPED_TRACE(target);
        const std::string text = linux_desktop::DesktopEntryText(target, "/opt/", "d", "");
        EXPECT_EQ(Field(text, "Exec"), exec);
        // The path must come back as exactly one argument; a space that escaped the quoting would
        // split it in two.
        EXPECT_EQ(ParseExec(Field(text, "Exec")), std::vector<std::string>{target});
    }
}

TEST(DesktopEntryTextTest, HoldsTheEntryKeys) {
    const std::string text = linux_desktop::DesktopEntryText("/opt/v/velmora", "/opt/v/",
                                                             "Velmora 3.0 shortcut", "/opt/v/velmora.svg");
    // Searching backwards from position 0 can match only at the very start, so the header must be
    // the first line.
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_EQ(Field(text, "Type"), "Application");
    EXPECT_EQ(Field(text, "Name"), "Velmora");
    EXPECT_EQ(Field(text, "Comment"), "Velmora 3.0 shortcut");
    EXPECT_EQ(Field(text, "Path"), "/opt/v/");
    EXPECT_EQ(Field(text, "Icon"), "/opt/v/velmora.svg");
    EXPECT_EQ(Field(text, "Terminal"), "false");
    // With no icon the key is left out altogether, not written empty.
    EXPECT_EQ(Field(linux_desktop::DesktopEntryText("/v", "", "d", ""), "Icon"), "<missing>");
}

TEST(DesktopEntryTextTest, StringValuesAreEscaped) {
    const std::string text =
        linux_desktop::DesktopEntryText("/v", " dir\\with\nodd", " two\tlines\r\nhere", "");
    // Readers drop blanks after the equals sign, so a leading space has to be written as \s to
    // survive.
    EXPECT_EQ(Field(text, "Path"), "\\sdir\\\\with\\nodd");
    EXPECT_EQ(Field(text, "Comment"), "\\stwo\\tlines\\r\\nhere");
}

class DesktopEntryLinksTest : public ::testing::Test {
protected:
    TempDir dir;
    DesktopEntryLinks links;
};

TEST_F(DesktopEntryLinksTest, CreatesTheEntryAndItsDirectory) {
    // Neither config nor autostart exists yet, so Create has to make both levels.
    const std::string link = dir.File("config/autostart/velmora.desktop");
    ASSERT_TRUE(links.Create("/opt/My App/velmora", link, "/opt/My App/", "Velmora 3.0 shortcut"));
    EXPECT_EQ(TempDir::ReadBytes(link), linux_desktop::DesktopEntryText("/opt/My App/velmora", "/opt/My App/",
                                                                        "Velmora 3.0 shortcut", ""));
    // The entry must be the only name there, so no helper file may stay behind.
    EXPECT_EQ(TempDir::NamesIn(dir.File("config/autostart")), std::vector<std::string>{"velmora.desktop"});
}

TEST_F(DesktopEntryLinksTest, ReplacesAnExistingFileWhole) {
    const std::string link = dir.File("velmora.desktop");
    // The old content is far longer than an entry; writing over it without truncating would leave
    // a tail of x behind.
    TempDir::WriteBytes(link, std::string(10000, 'x'));
    ASSERT_TRUE(links.Create("/v/velmora", link, "/v/", "a shortcut"));
    EXPECT_EQ(TempDir::ReadBytes(link),
              linux_desktop::DesktopEntryText("/v/velmora", "/v/", "a shortcut", ""));
}

TEST_F(DesktopEntryLinksTest, UsesAnIconShippedBesideTheProgram) {
    TempDir::WriteBytes(dir.File("velmora"), "");
    // Create is never given an icon path. It has to find velmora.png from the path of the target
    // velmora.
    TempDir::WriteBytes(dir.File("velmora.png"), "png");
    ASSERT_TRUE(links.Create(dir.File("velmora"), dir.File("l.desktop"), dir.Path(), "d"));
    EXPECT_EQ(Field(TempDir::ReadBytes(dir.File("l.desktop")), "Icon"), dir.File("velmora.png"));
}

TEST_F(DesktopEntryLinksTest, FailureLeavesItsReasonAsErrno) {
    TempDir::WriteBytes(dir.File("blocker"), "a file where a directory should be");
    // Cleared first, so the value checked below cannot be left over from an earlier call.
    errno = 0;
    EXPECT_FALSE(links.Create("/v/velmora", dir.File("blocker/autostart/velmora.desktop"), "/v/", "d"));
    EXPECT_EQ(errno, ENOTDIR);

    ASSERT_EQ(::mkdir((dir.File("locked")).c_str(), 0500), 0);
    // Root may write in spite of mode 0500, so the refusal can be tested only as another user.
    if (::geteuid() != 0) {
        EXPECT_FALSE(links.Create("/v/velmora", dir.File("locked/velmora.desktop"), "/v/", "d"));
        EXPECT_EQ(errno, EACCES);
    }
    EXPECT_FALSE(links.Create("/v/velmora", "", "/v/", "d"));
    EXPECT_EQ(errno, EINVAL);
}

} // namespace
} // namespace velmora

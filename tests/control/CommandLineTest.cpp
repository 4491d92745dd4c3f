// The command lines of velmora and velsetup.
#include "control/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// One command line and what its parsing must give. Both the velmora and the velsetup suites use
// it.
struct ArgumentsCase {
    // Becomes the test's name through the lambda at the end of each table. GoogleTest wants such
    // names unique within a suite and made of letters, digits or underscores.
    const char* name;
    // The arguments without the program's name, so an empty list is a plain start.
    std::vector<std::string> arguments;
    CommandAction action;
    // Compared word for word, and also for the other actions, where it must be empty.
    std::string error; // for CommandAction::Usage
    // The default lets rows that expect no control request leave this out.
    ControlRequest request{};
};

constexpr CommandAction kControl = CommandAction::Control;

class VelmoraArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

// Checks action and error for every row, and the request only where there is one to send.
TEST_P(VelmoraArgumentsTest, ParsesToOneAction) {
    const ParsedCommandLine parsed = ParseVelmoraArguments(GetParam().arguments);
    EXPECT_EQ(parsed.action, GetParam().action);
    EXPECT_EQ(parsed.error, GetParam().error);
    // The request is looked at only after a Control result. If a row expects Control and gets
    // something else, the action check above has already failed.
    if (parsed.action == kControl) {
        EXPECT_EQ(parsed.request.verb, GetParam().request.verb);
        // The option's value, such as "fill" for --placement, or empty for options that take none.
        EXPECT_EQ(parsed.request.word, GetParam().request.word);
    }
}

// An option that takes a value consumes the next argument whatever it looks like. In
// {"--add-folder", "--dark", "--dark"} the first "--dark" is therefore the folder and the second
// is the mark, giving AddDarkFolder for a folder named "--dark". The mark may also stand before
// --add-folder, but with another option or alone it is a usage error. An unknown option is
// reported even after a valid one, so {"--next", "--x"} names '--x' and does not complain about
// two options. Toolkit options with a value keep the action at Run, but not beside a command.
INSTANTIATE_TEST_SUITE_P(
    Lines, VelmoraArgumentsTest,
    ::testing::Values(
        ArgumentsCase{"Nothing", {}, CommandAction::Run, ""},
        ArgumentsCase{"Next", {"--next"}, kControl, "", {ControlVerb::Next, ""}},
        ArgumentsCase{"Pause", {"--pause"}, kControl, "", {ControlVerb::Pause, ""}},
        ArgumentsCase{"Resume", {"--resume"}, kControl, "", {ControlVerb::Resume, ""}},
        ArgumentsCase{"Show", {"--show"}, kControl, "", {ControlVerb::Show, ""}},
        ArgumentsCase{"Quit", {"--quit"}, kControl, "", {ControlVerb::Quit, ""}},
        ArgumentsCase{"Status", {"--status"}, kControl, "", {ControlVerb::Status, ""}},
        ArgumentsCase{"Placement", {"--placement", "fill"}, kControl, "", {ControlVerb::Placement, "fill"}},
        ArgumentsCase{"PlacementDesktop",
                      {"--placement", "desktop"},
                      kControl,
                      "",
                      {ControlVerb::Placement, "desktop"}},
        ArgumentsCase{"Monitors", {"--monitors", "each"}, kControl, "", {ControlVerb::Monitors, "each"}},
        // A folder is taken as it is written, blanks and leading dashes too.
        ArgumentsCase{"AddFolder",
                      {"--add-folder", "My Pictures"},
                      kControl,
                      "",
                      {ControlVerb::AddFolder, "My Pictures"}},
        ArgumentsCase{
            "RemoveFolder", {"--remove-folder", "-odd"}, kControl, "", {ControlVerb::RemoveFolder, "-odd"}},
        ArgumentsCase{"AddDarkFolder",
                      {"--add-folder", "My Pictures", "--dark"},
                      kControl,
                      "",
                      {ControlVerb::AddDarkFolder, "My Pictures"}},
        ArgumentsCase{"DarkBeforeAddFolder",
                      {"--dark", "--add-folder", "p"},
                      kControl,
                      "",
                      {ControlVerb::AddDarkFolder, "p"}},
        ArgumentsCase{
            "AFolderNamedDark", {"--add-folder", "--dark"}, kControl, "", {ControlVerb::AddFolder, "--dark"}},
        ArgumentsCase{"DarkWithAnotherOption",
                      {"--remove-folder", "p", "--dark"},
                      CommandAction::Usage,
                      "option '--dark' goes only with --add-folder"},
        ArgumentsCase{
            "DarkAlone", {"--dark"}, CommandAction::Usage, "option '--dark' goes only with --add-folder"},
        ArgumentsCase{"DarkWithoutAFolder",
                      {"--add-folder", "--dark", "--dark"},
                      kControl,
                      "",
                      {ControlVerb::AddDarkFolder, "--dark"}},
        ArgumentsCase{"Folders", {"--folders"}, kControl, "", {ControlVerb::Folders, ""}},
        ArgumentsCase{
            "AddFolderAlone", {"--add-folder"}, CommandAction::Usage, "option '--add-folder' needs a folder"},
        ArgumentsCase{"AddFolderEmpty",
                      {"--add-folder", ""},
                      CommandAction::Usage,
                      "option '--add-folder' needs a folder"},
        ArgumentsCase{
            "FoldersWithAValue", {"--folders", "x"}, CommandAction::Usage, "unexpected argument 'x'"},
        ArgumentsCase{
            "LockScreenSame", {"--lockscreen", "same"}, kControl, "", {ControlVerb::LockScreen, "same"}},
        ArgumentsCase{
            "LockScreenOff", {"--lockscreen", "off"}, kControl, "", {ControlVerb::LockScreen, "off"}},
        ArgumentsCase{"UnknownLockScreen",
                      {"--lockscreen", "on"},
                      CommandAction::Usage,
                      "unknown lock screen mode 'on' (same or off)"},
        ArgumentsCase{"UnknownPlacement",
                      {"--placement", "zoom"},
                      CommandAction::Usage,
                      "unknown placement 'zoom' (desktop, centre, tile, stretch, fit, fill or blur)"},
        // The words are the stored ones: lower case, British "centre".
        ArgumentsCase{"PlacementInCapitals",
                      {"--placement", "Fill"},
                      CommandAction::Usage,
                      "unknown placement 'Fill' (desktop, centre, tile, stretch, fit, fill or blur)"},
        ArgumentsCase{"PlacementCenter",
                      {"--placement", "center"},
                      CommandAction::Usage,
                      "unknown placement 'center' (desktop, centre, tile, stretch, fit, fill or blur)"},
        ArgumentsCase{"AMonitorsWordAsPlacement",
                      {"--placement", "span"},
                      CommandAction::Usage,
                      "unknown placement 'span' (desktop, centre, tile, stretch, fit, fill or blur)"},
        ArgumentsCase{"UnknownMonitors",
                      {"--monitors", "all"},
                      CommandAction::Usage,
                      "unknown monitors mode 'all' (same, each or span)"},
        ArgumentsCase{"PlacementWithoutMode",
                      {"--placement"},
                      CommandAction::Usage,
                      "option '--placement' needs a value"},
        ArgumentsCase{
            "MonitorsWithoutMode", {"--monitors"}, CommandAction::Usage, "option '--monitors' needs a value"},
        // The value is taken whole: an option after --placement is its (wrong) mode.
        ArgumentsCase{"PlacementThenAnOption",
                      {"--placement", "--next"},
                      CommandAction::Usage,
                      "unknown placement '--next' (desktop, centre, tile, stretch, fit, fill or blur)"},
        ArgumentsCase{"PlacementAndMonitors",
                      {"--placement", "fit", "--monitors", "span"},
                      CommandAction::Usage,
                      "only one option at a time"},
        ArgumentsCase{"PlacementWithAToolkitOption",
                      {"--placement", "fit", "-display", ":1"},
                      CommandAction::Usage,
                      "toolkit options go only with a normal start"},
        ArgumentsCase{"Help", {"--help"}, CommandAction::Help, ""},
        ArgumentsCase{"Version", {"--version"}, CommandAction::Version, ""},
        ArgumentsCase{"SessionRestart", {"-session", "10abc"}, CommandAction::Run, ""},
        ArgumentsCase{"DisplayAndStyle", {"-display", ":1", "-style", "fusion"}, CommandAction::Run, ""},
        ArgumentsCase{"Unknown", {"--frobnicate"}, CommandAction::Usage, "unknown option '--frobnicate'"},
        ArgumentsCase{"ShortForm", {"-n"}, CommandAction::Usage, "unknown option '-n'"},
        ArgumentsCase{"CaseMatters", {"--Next"}, CommandAction::Usage, "unknown option '--Next'"},
        ArgumentsCase{"WithValue", {"--next=1"}, CommandAction::Usage, "unknown option '--next=1'"},
        ArgumentsCase{
            "AFileName", {"picture.bmp"}, CommandAction::Usage, "unexpected argument 'picture.bmp'"},
        ArgumentsCase{"Empty", {""}, CommandAction::Usage, "unexpected argument ''"},
        ArgumentsCase{
            "TwoCommands", {"--next", "--pause"}, CommandAction::Usage, "only one option at a time"},
        ArgumentsCase{
            "TheSameTwice", {"--quit", "--quit"}, CommandAction::Usage, "only one option at a time"},
        ArgumentsCase{"CommandThenUnknown", {"--next", "--x"}, CommandAction::Usage, "unknown option '--x'"},
        ArgumentsCase{"ToolkitOptionWithoutValue",
                      {"-display"},
                      CommandAction::Usage,
                      "option '-display' needs a value"},
        ArgumentsCase{"ToolkitOptionWithACommand",
                      {"--status", "-display", ":1"},
                      CommandAction::Usage,
                      "toolkit options go only with a normal start"},
        // The value of a toolkit option is taken whole, even when it looks like an option.
        ArgumentsCase{"ToolkitValueLooksLikeAnOption", {"-name", "--quit"}, CommandAction::Run, ""}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

// Reuses ArgumentsCase for velsetup's parser. These rows leave the request at its default.
class SetupArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

// The request is not compared, since no row here expects a Control action.
TEST_P(SetupArgumentsTest, KnowsOnlyHelpAndVersion) {
    const ParsedCommandLine parsed = ParseSetupArguments(GetParam().arguments);
    EXPECT_EQ(parsed.action, GetParam().action);
    EXPECT_EQ(parsed.error, GetParam().error);
}

// Commands of velmora are unknown options here, so "--next" is refused by name. Two known options
// together give the same message as in velmora.
INSTANTIATE_TEST_SUITE_P(
    Lines, SetupArgumentsTest,
    ::testing::Values(
        ArgumentsCase{"Nothing", {}, CommandAction::Run, ""},
        ArgumentsCase{"Help", {"--help"}, CommandAction::Help, ""},
        ArgumentsCase{"Version", {"--version"}, CommandAction::Version, ""},
        ArgumentsCase{"VelmorasCommand", {"--next"}, CommandAction::Usage, "unknown option '--next'"},
        ArgumentsCase{
            "HelpTwice", {"--help", "--version"}, CommandAction::Usage, "only one option at a time"}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) { return std::string(info.param.name); });

// Keeps the usage line and the help text in step: a new option has to be added to both, and to the
// list below to be covered by this test.
TEST(CommandLineTexts, HelpStartsWithTheUsageLineAndNamesEveryOption) {
    const std::string help = VelmoraHelpText();
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test. The added newline makes sure the usage line is the whole first line and not just the
    // beginning of a longer one.
    EXPECT_EQ(help.rfind(VelmoraUsageLine() + "\n", 0), 0u);
    // The usage line is printed after an error message with a newline of its own, so it must not
    // contain one.
    EXPECT_EQ(VelmoraUsageLine().find('\n'), std::string::npos) << "one line";
    // Options that take a value are listed by their bare name, because the value's placeholder
    // comes after the blank that the help check looks for.
    for (const char* option : {"--next", "--pause", "--resume", "--show", "--quit", "--status", "--placement",
                               "--monitors", "--lockscreen", "--add-folder", "--remove-folder", "--folders",
                               "--previous", "--favourite", "--ban", "--unban", "--help", "--version"}) {
        // A plain search is enough here, as the options may stand anywhere in the line.
        EXPECT_NE(VelmoraUsageLine().find(option), std::string::npos) << option;
        // The option must open a line indented by two blanks, and the blank after it ends the
        // name. A mention of the option in the middle of a sentence does not count.
        EXPECT_NE(help.find("\n  " + std::string(option) + " "), std::string::npos) << option;
    }
    // The same rules for velsetup: its help opens with its own usage line, and each option listed
    // below has an indented line in the help.
    EXPECT_EQ(SetupHelpText().rfind(SetupUsageLine() + "\n", 0), 0u);
    for (const char* option : {"--uninstall", "--help", "--version"}) {
        EXPECT_NE(SetupUsageLine().find(option), std::string::npos) << option;
        EXPECT_NE(SetupHelpText().find("\n  " + std::string(option) + " "), std::string::npos) << option;
    }
    // The program's name is passed in, so both programs can share the function. No newline is part
    // of the result; whoever prints the text adds it.
    EXPECT_EQ(VersionText("velsetup"), "velsetup 3.0");
}

} // namespace
} // namespace velmora

// The command lines of velmora and velsetup.
#include "frontend/qt-common/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

// One row of the tables below, used for both parsers. The error is compared in every row, so it
// has to stay empty wherever the action is not Usage.
struct ArgumentsCase {
    // Becomes the last part of the test's name, so it must be unique within its table and hold
    // only letters, digits and underscores.
    const char* name;
    std::vector<std::string> arguments;
    CommandAction action;
    std::string error; // for CommandAction::Usage
};

class VelmoraArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(VelmoraArgumentsTest, ParsesToOneAction) {
    const ParsedCommandLine parsed = ParseVelmoraArguments(GetParam().arguments);
    EXPECT_EQ(parsed.action, GetParam().action);
    EXPECT_EQ(parsed.error, GetParam().error);
}

// An unknown word with a leading dash is an unknown option; one without a dash, the empty string
// included, is an unexpected argument. Which error wins matters too: --next --x is blamed on --x
// and not on the number of options, whereas --quit --quit counts as two although both ask for the
// same thing. A toolkit option such as -display takes the next argument as its value, so -display
// alone is an error while -display :1 still ends in a plain Run.
INSTANTIATE_TEST_SUITE_P(
    Lines, VelmoraArgumentsTest,
    ::testing::Values(
        ArgumentsCase{"Nothing", {}, CommandAction::Run, ""},
        ArgumentsCase{"Next", {"--next"}, CommandAction::Next, ""},
        ArgumentsCase{"Pause", {"--pause"}, CommandAction::Pause, ""},
        ArgumentsCase{"Resume", {"--resume"}, CommandAction::Resume, ""},
        ArgumentsCase{"Show", {"--show"}, CommandAction::Show, ""},
        ArgumentsCase{"Quit", {"--quit"}, CommandAction::Quit, ""},
        ArgumentsCase{"Status", {"--status"}, CommandAction::Status, ""},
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

// A fixture of its own, because rows are tied to a fixture and the two parsers disagree on some
// lines: --next is an action for velmora and an unknown option here.
class SetupArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(SetupArgumentsTest, KnowsOnlyHelpAndVersion) {
    const ParsedCommandLine parsed = ParseSetupArguments(GetParam().arguments);
    EXPECT_EQ(parsed.action, GetParam().action);
    EXPECT_EQ(parsed.error, GetParam().error);
}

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

TEST(CommandLineTexts, HelpStartsWithTheUsageLineAndNamesEveryOption) {
    const std::string help = VelmoraHelpText();
    // With position 0, rfind can match only at the very start, so this is a prefix test; the
    // newline makes sure the first line ends there.
    EXPECT_EQ(help.rfind(VelmoraUsageLine() + "\n", 0), 0u);
    for (const char* option :
         {"--next", "--pause", "--resume", "--show", "--quit", "--status", "--help", "--version"}) {
        EXPECT_NE(VelmoraUsageLine().find(option), std::string::npos) << option;
        // The line break, two spaces and the blank behind tie the match to an entry of the option
        // list. A mention in mid-line, or a longer option that begins the same way, would not do.
        EXPECT_NE(help.find("\n  " + std::string(option) + " "), std::string::npos) << option;
    }
    EXPECT_EQ(SetupHelpText().rfind(SetupUsageLine() + "\n", 0), 0u);
    // The name comes from the caller but the number does not, so a new version number has to be
    // entered here as well.
    EXPECT_EQ(VersionText("velsetup"), "velsetup 3.0");
}

} // namespace
} // namespace velmora

/*
 * Runs the uninstaller against a prepared directory, scripted message answers and a fake registry,
 * then checks what is left on disk, what was shown and the exit code. The fixture lays out a
 * complete installation before each test; a test may disturb it, calls Run with the answers in the
 * order the questions come, and compares the recorded messages with texts rebuilt from the same
 * places. Because the uninstaller and the checks share those places, changes to them have to come
 * before Run. The command line parser is tested at the end without the fixture.
 */
#include "setup/Uninstaller.h"

#include "setup/SetupFiles.h"
#include "tests/setup/FakeSetupView.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using fakes::FakeServices;
using fakes::ShownMessage;
using fakes::ShownMessages;

const std::string kCaption = "Uninstall Velmora";
// Expected as the second question, asked only after Yes to the first. A No here keeps the user's
// data but the uninstallation still goes on.
const ShownMessage kUserDataQuestion{
    "Remove your settings and image list too?\r\nNo keeps them for a later installation.", kCaption,
    MessageButtons::YesNo, MessageIcon::Question};

// An installation as velsetup leaves it: the file table and the installer
// in the folder, the menu entry, velmora's start-up link, the user's lists.
class UninstallerTest : public ::testing::Test {
protected:
    UninstallerTest() : services("velsetup") {
        places.installDir = services.dir.File("Velmora3");
        for (const SetupFileEntry& entry : kSetupFiles) services.dir.Write(Installed(entry.fileName), "x");
        services.dir.Write(Installed(kSetupProgramFileName), "x");
        // The order counts: the assignments below pick these by index, 0 and 1 for the two links,
        // 2 and 3 for the user's files. None of them lies in the installation folder, so each has
        // to be removed by its own path.
        const std::vector<std::string> others{fakes::NativePath("Programs/Velmora.lnk"),
                                              fakes::NativePath("Startup/velmora.lnk"), "Velmora.LST",
                                              "Velmora.folders"};
        for (const std::string& file : others) services.dir.Write(file, "x");
        places.menuEntry = services.dir.File(others[0]);
        places.startupLink = services.dir.File(others[1]);
        places.userFiles = {services.dir.File(others[2]), services.dir.File(others[3])};
    }

    // Relative to the services' directory, as Write wants it. InstalledPath turns the same name
    // into the full path that the file system checks and the expected texts need.
    std::string Installed(std::string_view name) const {
        return "Velmora3" + fakes::NativePath("/") + std::string(name);
    }
    std::string InstalledPath(std::string_view name) const { return services.dir.File(Installed(name)); }

    // Sets the answers and runs a new Uninstaller on the present state of places and registry. The
    // result is the exit code: 0 when the removal went through, 1 when it was declined, incomplete
    // or found no installation.
    int Run(std::initializer_list<MessageAnswer> answers) {
        services.messages.answers = answers;
        return Uninstaller(services, sleeper, &registry, places).Run();
    }

    ShownMessage Question() const {
        return {"Remove Velmora 3.0 from " + places.installDir + "?", kCaption, MessageButtons::YesNo,
                MessageIcon::Question};
    }

    // What the report lists as removed, in order, when everything goes.
    std::string RemovedLines(bool userData) const {
        std::string lines;
        // Each entry brings its own line break in front, so the result can follow "Removed:"
        // directly and ends without a break. The report is compared as one string, which makes the
        // order part of what is tested.
        for (const SetupFileEntry& entry : kSetupFiles) lines += "\r\n" + InstalledPath(entry.fileName);
        lines += "\r\n" + InstalledPath(kSetupProgramFileName) + "\r\n" + places.installDir + "\r\n" +
                 places.menuEntry + "\r\n" + places.startupLink +
                 "\r\nthe entry in the list of installed programs";
        if (userData)
            lines += "\r\n" + places.userFiles[0] + "\r\n" + places.userFiles[1] + "\r\nyour settings";
        return lines;
    }

    FakeServices services;
    fakes::FakeSleeper sleeper;
    fakes::FakeSetupRegistry registry;
    UninstallPlaces places;
};

TEST_F(UninstallerTest, NoAtTheQuestionRemovesNothing) {
    EXPECT_EQ(Run({MessageAnswer::No}), 1);
    // Exactly one message: after No the question about the user's data is not asked any more.
    EXPECT_EQ(services.messages.shown, ShownMessages{Question()});
    EXPECT_TRUE(fs::exists(InstalledPath(kProgramFileName)));
    EXPECT_TRUE(fs::exists(places.menuEntry));
    EXPECT_EQ(registry.unregistered, 0);
}

struct UserDataCase {
    std::string name;
    MessageAnswer answer;
    bool removed;
};

// Takes only the parameter interface, because UninstallerTest is already a ::testing::Test;
// TestWithParam would bring in that base a second time.
class UninstallerUserDataTest : public UninstallerTest, public ::testing::WithParamInterface<UserDataCase> {};

TEST_P(UninstallerUserDataTest, RemovesTheInstallationAndTheUserDataOnlyWhenAsked) {
    const UserDataCase& c = GetParam();
    // Both answers expect 0: keeping the user's data is a choice and not an incomplete removal.
    EXPECT_EQ(Run({MessageAnswer::Yes, c.answer}), 0);

    const std::string report = "Velmora 3.0 was removed.\r\n\r\nRemoved:" + RemovedLines(c.removed) +
                               (c.removed ? "" : "\r\n\r\nYour settings and image list were kept.");
    EXPECT_EQ(services.messages.shown,
              (ShownMessages{Question(),
                             kUserDataQuestion,
                             {report, kCaption, MessageButtons::Ok, MessageIcon::Information}}));
    EXPECT_FALSE(fs::exists(places.installDir));
    EXPECT_FALSE(fs::exists(places.menuEntry));
    EXPECT_FALSE(fs::exists(places.startupLink));
    EXPECT_EQ(registry.unregistered, 1);
    // The files and the registry settings follow the same answer, so one flag decides both checks.
    for (const std::string& file : places.userFiles) EXPECT_EQ(fs::exists(file), !c.removed) << file;
    EXPECT_EQ(registry.settingsRemoved, c.removed ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Answers, UninstallerUserDataTest,
                         ::testing::Values(UserDataCase{"Kept", MessageAnswer::No, false},
                                           UserDataCase{"Removed", MessageAnswer::Yes, true}),
                         [](const auto& info) { return info.param.name; });

// Files the user put in the folder stay, and with them the folder; links
// that are not there are not named.
TEST_F(UninstallerTest, KeepsTheUsersOwnFilesAndNamesOnlyWhatWasThere) {
    // This name is not in the file table, so the uninstaller has no entry for it and the folder
    // cannot become empty.
    services.dir.Write(Installed("my picture.bmp"), "mine");
    fs::remove(places.startupLink);
    EXPECT_EQ(Run({MessageAnswer::Yes, MessageAnswer::No}), 0);
    EXPECT_EQ(fakes::TempDir::ReadBytes(InstalledPath("my picture.bmp")), "mine");
    // Exactly one entry is left, which is the picture; everything the installation put there has
    // gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(places.installDir), fs::directory_iterator()), 1);
    const std::string& report = services.messages.shown.back().text;
    EXPECT_EQ(report.find(places.startupLink), std::string::npos);
    // The line breaks on both sides make this match only the folder's own line. The removed files
    // begin with the same path, but there a separator and a name follow it.
    EXPECT_EQ(report.find("\r\n" + places.installDir + "\r\n"), std::string::npos);
}

// What cannot be removed is named, and the exit code says so. The installer
// is tried again while the program that started this one lets go of it.
TEST_F(UninstallerTest, WhatCannotBeRemovedIsNamedAndTheExitCodeIsOne) {
    fs::remove(InstalledPath(kSetupProgramFileName));
    // A folder with something in it now stands where the installer file was, so removing that path
    // as a file fails at each attempt.
    fs::create_directories(InstalledPath(kSetupProgramFileName) + fakes::NativePath("/busy"));
    // A second, independent failure, so that the report has to list both under one heading.
    registry.unregisterWorks = false;
    EXPECT_EQ(Run({MessageAnswer::Yes, MessageAnswer::No}), 1);
    // Fifty pauses of 100 each, recorded by the fake sleeper. The round brackets matter: with
    // braces the vector would hold the two values 50 and 100.
    EXPECT_EQ(sleeper.pauses, std::vector<std::uint32_t>(50, 100));
    const ShownMessage& report = services.messages.shown.back();
    EXPECT_EQ(report.icon, MessageIcon::Exclamation);
    // rfind with start 0 can match only at the beginning, so this tests the prefix. What was
    // removed is still listed in front of the failures.
    EXPECT_EQ(report.text.rfind("Velmora 3.0 was not removed completely.\r\n\r\nRemoved:", 0), 0u);
    EXPECT_NE(report.text.find("\r\n\r\nCould not remove:\r\n" + InstalledPath(kSetupProgramFileName) +
                               "\r\nthe entry in the list of installed programs"),
              std::string::npos)
        << report.text;
    // One failure does not stop the rest: the program file is removed all the same.
    EXPECT_FALSE(fs::exists(InstalledPath(kProgramFileName)));
}

TEST_F(UninstallerTest, AFolderWithoutAnInstallationIsLeftAlone) {
    // Points the uninstaller at an existing but empty folder, while the installation and links
    // made by the fixture stay where they are and show whether anything was touched.
    places.installDir = services.dir.File("elsewhere");
    fs::create_directories(places.installDir);
    // No answers are scripted, since the only message expected is the notice with an Ok button.
    EXPECT_EQ(Run({}), 1);
    EXPECT_EQ(services.messages.shown,
              (ShownMessages{{"Velmora 3.0 is not installed in " + places.installDir + ".", kCaption,
                              MessageButtons::Ok, MessageIcon::Exclamation}}));
    EXPECT_TRUE(fs::exists(places.menuEntry));
    EXPECT_EQ(registry.unregistered, 0);
}

TEST(ParseUninstallArgumentsTest, TakesTheOptionInAnyCaseAndAnOptionalFolder) {
    using Args = std::vector<std::string>;
    // An empty string and no value mean different things: the first is the option without a
    // folder, the second is a command line that does not ask for an uninstallation or has too many
    // arguments.
    EXPECT_EQ(ParseUninstallArguments({"/uninstall"}), std::string());
    EXPECT_EQ(ParseUninstallArguments({"/UNINSTALL"}), std::string());
    EXPECT_EQ(ParseUninstallArguments({"--uninstall", "C:\\Apps\\Velmora3"}), "C:\\Apps\\Velmora3");
    EXPECT_EQ(ParseUninstallArguments(Args{}), std::nullopt);
    EXPECT_EQ(ParseUninstallArguments({"--help"}), std::nullopt);
    EXPECT_EQ(ParseUninstallArguments({"/uninstall", "a", "b"}), std::nullopt);
}

} // namespace
} // namespace velmora

// Where the Windows programs keep their files: the list in the Windows
// directory, the start-up link in the user's Startup folder.
#include "common/AtomicFile.h"
#include "common/FileOps.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/WindowsPaths.h"
#include "rotation/ImageList.h"
#include "tests/rotation/ToldNotices.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <shlobj.h>

namespace velmora::win32 {
namespace {

// The core's list operations on the real Windows paths and errors.
class WindowsListTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake.services.paths = &paths;
        fake.services.errors = &errors;
        listPath = paths.ListDirectory() + "\\Velmora.LST";
        // A list left by an earlier run would otherwise be counted and appended to.
        RemoveFile(listPath);
    }
    // RemoveDirectoryA deletes empty folders only, so the old list has to go before its folder. In
    // tests that did not create them the calls fail without effect.
    void TearDown() override {
        RemoveFile(listPath);
        RemoveFile("C:\\Velmora\\Velmora.LST");
        RemoveDirectoryA("C:\\Velmora");
    }
    std::string Content(const std::string& path) {
        std::string content;
        ReadWholeFile(path, content);
        return content;
    }

    fakes::FakeServices fake;
    WindowsPaths paths;
    Win32Errors errors;
    std::string listPath;
};

TEST_F(WindowsListTest, TheListLivesInTheWindowsDirectoryWithCrLfLines) {
    char windows[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryA(windows, sizeof windows), 0u);
    EXPECT_EQ(paths.ListDirectory(), windows);
    // The callers add the backslash themselves, as SetUp does when it builds listPath.
    EXPECT_NE(paths.ListDirectory().back(), '\\');

    ListState list;
    fakes::ToldNotices told;
    told(PrepareListFile(list, fake));
    // PrepareListFile is what fills in the path; the list operations below take it from the state.
    EXPECT_EQ(list.listPath, listPath);
    CreateListFileIfMissing(list);
    ASSERT_EQ(KindOfFile(listPath), FileKind::Regular);
    ASSERT_EQ(told(AppendListEntry(list, "C:\\pictures\\a.bmp", fake)), AppendResult::Added);
    ASSERT_EQ(told(AppendListEntry(list, "D:\\b b\\c.bmp", fake)), AppendResult::Added);
    // Each entry ends in CR LF, the last one too, and the path with a blank is written without
    // quotes.
    EXPECT_EQ(Content(listPath), "C:\\pictures\\a.bmp\r\nD:\\b b\\c.bmp\r\n");
    EXPECT_EQ(told(CountListEntries(listPath, fake)), 2);
    // Loading drops the line ends again, so the entries come back exactly as they were appended.
    EXPECT_EQ(LoadListFile(list), (std::vector<std::string>{"C:\\pictures\\a.bmp", "D:\\b b\\c.bmp"}));
}

TEST_F(WindowsListTest, AnOldListAtItsFormerPlaceIsTakenOverAndDeleted) {
    EXPECT_EQ(paths.OldListPath(), "C:\\Velmora\\Velmora.LST");
    ASSERT_TRUE(CreateFolder("C:\\Velmora"));
    ASSERT_TRUE(ReplaceFileAtomically("C:\\Velmora\\Velmora.LST", "C:\\old\\1.bmp\r\n"));
    // Both places hold a list with a different entry, so the content afterwards tells which one
    // won: the old entry replaces the new one and the two are not merged.
    ASSERT_TRUE(ReplaceFileAtomically(listPath, "C:\\new\\2.bmp\r\n"));

    ListState list;
    fakes::ToldNotices told;
    told(PrepareListFile(list, fake));
    // The takeover is told in two notices; if the count is off, their texts are printed.
    EXPECT_EQ(told.shown.size(), 2u) << ::testing::PrintToString(told.Texts());
    EXPECT_EQ(Content(listPath), "C:\\old\\1.bmp\r\n");
    EXPECT_EQ(KindOfFile("C:\\Velmora\\Velmora.LST"), FileKind::Missing);
}

TEST_F(WindowsListTest, AListThatCannotBeOpenedIsReportedWithTheSystemsText) {
    ASSERT_TRUE(CreateFolder(listPath)); // a folder in the list's place
    ListState list;
    fakes::ToldNotices told;
    // PrepareListFile is left out here, so the path is set by hand.
    list.listPath = listPath;
    // A failed open counts as no entries, and the one notice checked below is what tells it from
    // an empty list.
    EXPECT_EQ(told(CountListEntries(listPath, fake)), 0);
    // The folder is removed before the next ASSERT, because a failing ASSERT leaves the test at
    // once and the folder would stay in the Windows directory.
    RemoveDirectoryA(listPath.c_str());
    ASSERT_EQ(told.shown.size(), 1u);
    EXPECT_FALSE(told.shown[0].text.empty());
    EXPECT_EQ(told.shown[0].icon, MessageIcon::Exclamation);
}

TEST(WindowsPathsTest, ProgramFileAndStartupLinkArePathsTheSystemKnows) {
    WindowsPaths paths;
    const std::string program = paths.ProgramFile();
    EXPECT_EQ(KindOfFile(program), FileKind::Regular) << program;
    // This ties the test to the name of its own executable, so renaming the test program means
    // changing it here as well.
    EXPECT_NE(program.find("platform_win32_tests.exe"), std::string::npos) << program;

    const std::string link = paths.StartupLinkPath();
    const std::string ending = "\\velmora.lnk";
    // Without this check a short path would make the subtraction below wrap around, and substr
    // would throw.
    ASSERT_GT(link.size(), ending.size());
    EXPECT_EQ(link.substr(link.size() - ending.size()), ending);
    // The user's Startup folder, which exists, rather than a folder under
    // the Windows directory that NT-family systems do not have.
    EXPECT_EQ(KindOfFile(ParentFolder(link)), FileKind::Directory) << link;
    // rfind with position 0 can match at the very start only, so this asks whether the link begins
    // with that folder.
    EXPECT_EQ(link.rfind(paths.ListDirectory() + "\\Start Menu", 0), std::string::npos) << link;
}

TEST(WindowsPathsTest, TheCacheFolderIsVelmoraInTheLocalApplicationData) {
    WindowsPaths paths;
    const std::string cache = paths.CacheDirectory();
    const std::string ending = "\\Velmora";
    ASSERT_GT(cache.size(), ending.size());
    EXPECT_EQ(cache.substr(cache.size() - ending.size()), ending);
    // Only the parent is looked up and required to exist. The cache folder itself may still be
    // missing.
    EXPECT_EQ(ParentFolder(cache), ShellFolder(CSIDL_LOCAL_APPDATA));
    EXPECT_EQ(KindOfFile(ParentFolder(cache)), FileKind::Directory) << cache;
}

TEST(WindowsPathsTest, SetupPlacesAreExistingStartMenuFolders) {
    const SetupPlaces places = WindowsSetupPlaces();
    EXPECT_EQ(places.defaultTarget, "C:\\Program Files\\Velmora3");
    for (const std::string& folder : {places.programsFolder, places.startupFolder}) {
        // The loop goes on to call back() and to subtract one from the size, and both need at
        // least one character.
        ASSERT_FALSE(folder.empty());
        EXPECT_EQ(folder.back(), '\\');
        // The closing backslash is cut off before the lookup, so the name is that of the folder
        // itself.
        EXPECT_EQ(KindOfFile(folder.substr(0, folder.size() - 1)), FileKind::Directory) << folder;
    }
    EXPECT_EQ(places.startupFolder, ShellFolder(CSIDL_STARTUP) + "\\");
}

} // namespace
} // namespace velmora::win32

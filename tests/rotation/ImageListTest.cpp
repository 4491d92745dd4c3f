/*
 * Checks how the image list is counted, read, loaded, prepared, appended to and saved, using real
 * files in a temporary folder. A test sets up the list path and raw file bytes, calls the
 * function, and compares the returned value, the bytes left in the file and the notices. Notices
 * come back with the outcome; `told` unwraps the value and keeps them in `told.shown`, so the
 * fixtures can demand at the end that no message box was shown. Reading works in pieces of at most
 * 259 characters, and many expected values follow from that limit.
 */
#include "rotation/ImageList.h"
#include "tests/rotation/ToldNotices.h"
#include "tests/support/FakeServices.h"
#include "tests/support/SystemErrorCodes.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora {
namespace {

namespace fs = std::filesystem;
using fakes::FakeServices;
using fakes::ShownMessage;
using fakes::ShownMessages;
using fakes::TempDir;

// A prepared list in a private directory.
class ListFixture : public ::testing::Test {
protected:
    void SetUp() override { told(PrepareListFile(list, fake)); }
    void WriteList(const std::string& bytes) { TempDir::WriteBytes(list.listPath, bytes); }
    std::string ListBytes() const { return TempDir::ReadBytes(list.listPath); }

    // The image list tells; it never shows a box itself.
    void TearDown() override { EXPECT_TRUE(fake.messages.shown.empty()); }

    FakeServices fake;
    ListState list;
    fakes::ToldNotices told;
};

// ------------------------------------------------------------ reading table

struct ReadCase {
    const char* name;
    std::string file;
    std::int32_t count;                                        // CountListEntries
    std::int32_t entryCount;                                   // as the schedule last counted
    // A position counts from 1. The expected text still has its line end, as a single LF even
    // where the file has CR LF.
    std::vector<std::pair<std::int32_t, std::string>> entries; // told(ReadListEntry(n))
    // Each piece without its last character; pieces left blank are dropped.
    std::vector<std::string> loaded;                           // LoadListFile
};

const std::string k300(300, 'p');

class ListReadingTest : public ListFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ListReadingTest, CountsReadsAndLoadsPieces) {
    const ReadCase& c = GetParam();
    WriteList(c.file);
    EXPECT_EQ(told(CountListEntries(list.listPath, fake)), c.count);
    // Set by hand because reading wraps the position with this count and not with the lines in the
    // file, which lets a case give the two different values.
    list.entryCount = c.entryCount;
    for (const auto& [n, expected] : c.entries) {
        std::optional<std::string> entry = told(ReadListEntry(list, n, fake));
        ASSERT_TRUE(entry) << "position " << n;
        EXPECT_EQ(*entry, expected) << "position " << n;
    }
    EXPECT_EQ(LoadListFile(list), c.loaded);
    EXPECT_TRUE(told.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ListReadingTest,
    ::testing::Values(
        ReadCase{"Empty", "", 0, 0, {{1, ""}, {0, ""}, {5, ""}}, {}},
        ReadCase{
            "FiveLinesWrapAndLast",
            "/p/1.bmp\r\n/p/2.bmp\r\n/p/3.bmp\r\n/p/4.bmp\r\n/p/5.bmp\r\n",
            5,
            5,
            {{6, "/p/1.bmp\n"}, {0, "/p/5.bmp\n"}, {3, "/p/3.bmp\n"}, {-4, "/p/5.bmp\n"}, {1, "/p/1.bmp\n"}},
            {"/p/1.bmp", "/p/2.bmp", "/p/3.bmp", "/p/4.bmp", "/p/5.bmp"}},
        ReadCase{"CountAboveTheFileGivesTheLastLine",
                 "a\r\nb\r\nc\r\nd\r\n",
                 4,
                 10,
                 {{4, "d\n"}, {5, "d\n"}, {10, "d\n"}, {11, "a\n"}},
                 {"a", "b", "c", "d"}},
        ReadCase{"BlankLineIsAnEntry", "a\r\n\r\nc\r\n", 3, 3, {{2, "\n"}, {3, "c\n"}}, {"a", "c"}},
        ReadCase{"LastLineWithoutLineEnd", "a\r\nlast", 2, 2, {{2, "last"}}, {"a", "las"}},
        ReadCase{"LfOnlyReadsTheSame", "a\nb\n", 2, 2, {{1, "a\n"}, {2, "b\n"}}, {"a", "b"}},
        ReadCase{"LoneCrIsPartOfTheEntry",
                 "a\rb\r\nc\r\r\n",
                 2,
                 2,
                 {{1, "a\rb\n"}, {2, "c\r\n"}},
                 {"a\rb", "c\r"}},
        ReadCase{"ThreeHundredCharactersAreTwoPieces",
                 k300 + "\r\nz\r\n",
                 3,
                 3,
                 {{1, std::string(259, 'p')}, {2, std::string(41, 'p') + "\n"}, {3, "z\n"}},
                 {std::string(258, 'p'), std::string(41, 'p'), "z"}},
        ReadCase{"LineOf258IsOnePiece",
                 std::string(258, 'q') + "\r\n",
                 1,
                 1,
                 {{1, std::string(258, 'q') + "\n"}},
                 {std::string(258, 'q')}},
        ReadCase{"LineOf259LeavesALoneLineEnd",
                 std::string(259, 'q') + "\r\n",
                 2,
                 2,
                 {{1, std::string(259, 'q')}, {2, "\n"}},
                 {std::string(258, 'q')}},
        ReadCase{"CrLfAcrossThePieceBoundary",
                 std::string(258, 'q') + "\r\nx\r\n",
                 2,
                 2,
                 {{2, "x\n"}},
                 {std::string(258, 'q'), "x"}},
        ReadCase{"BytesAreKept",
                 "/p/\xe9t\xe9 caf\xc3\xa9.bmp\r\n",
                 1,
                 1,
                 {{1, "/p/\xe9t\xe9 caf\xc3\xa9.bmp\n"}},
                 {"/p/\xe9t\xe9 caf\xc3\xa9.bmp"}},
        ReadCase{"ZeroByteEndsTheText",
                 std::string("ab\0cd\r\nx\r\n", 10),
                 2,
                 2,
                 {{1, "ab"}, {2, "x\n"}},
                 {"a", "x"}}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST_F(ListFixture, AMissingListIsReportedAndCountsZero) {
    fake.errors.texts[fakes::kErrorNoSuchFile] = "No such file";
    EXPECT_EQ(told(CountListEntries(list.listPath, fake)), 0);
    EXPECT_FALSE(told(ReadListEntry(list, 1, fake)));
    const ShownMessage missing{"No such file", "velmora", MessageButtons::Ok, MessageIcon::Exclamation};
    EXPECT_EQ(told.shown, (ShownMessages{missing, missing}));
    EXPECT_TRUE(LoadListFile(list).empty());
    EXPECT_EQ(told.shown.size(), 2u); // loading stays silent
}

TEST_F(ListFixture, AListThatCannotBeReadIsReportedNotTakenAsEmpty) {
    fs::create_directory(list.listPath); // opens on POSIX, fails on reading
    EXPECT_EQ(told(CountListEntries(list.listPath, fake)), 0);
    // With a count of 1, position 1 is a valid one, so the missing value can only come from the
    // failed read.
    list.entryCount = 1;
    EXPECT_FALSE(told(ReadListEntry(list, 1, fake)));
    EXPECT_EQ(told.shown.size(), 2u);
    EXPECT_TRUE(LoadListFile(list).empty());
}

// ---------------------------------------------------------------- preparing

class PrepareListFileTest : public ::testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(fake.messages.shown.empty()); }

    // The list is left unprepared in this fixture, so that each test can place old files and
    // change the paths before it calls PrepareListFile.
    FakeServices fake;
    ListState list;
    fakes::ToldNotices told;
};

TEST_F(PrepareListFileTest, SetsTheListPathInTheListDirectory) {
    told(PrepareListFile(list, fake));
    EXPECT_EQ(list.listPath, fake.paths.listDirectory + fakes::NativePath("/Velmora.LST"));
    EXPECT_TRUE(told.shown.empty());
    EXPECT_FALSE(fs::exists(list.listPath)); // created by the start-up, not here
    CreateListFileIfMissing(list);
    EXPECT_EQ(TempDir::ReadBytes(list.listPath), "");
}

// The folder name isn't examined: one that already ends in a separator gives a path with two in a
// row, which still names the same file.
TEST_F(PrepareListFileTest, TheSeparatorIsAddedEvenAfterOne) {
    fake.paths.listDirectory += fakes::NativePath("/");
    told(PrepareListFile(list, fake));
    EXPECT_EQ(list.listPath, fake.paths.listDirectory + fakes::NativePath("/Velmora.LST"));
}

TEST_F(PrepareListFileTest, TakesOverTheOldListOnce) {
    fake.dir.Write("windows/Velmora.LST", "/new/1.bmp\r\n");
    fake.dir.Write("Velmora/Velmora.LST", "/old/1.bmp\r\n/old/2.bmp\r\n");
    // The old list replaces the new one instead of being added to it, so /new/1.bmp is gone
    // afterwards.
    told(PrepareListFile(list, fake));

    EXPECT_EQ(told.Texts(),
              (std::vector<std::string>{
                  "Previous version of Velmora Image List found.\r\nClick OK to convert the list "
                  "so it can be used with this version.",
                  "Image List successfully converted."}));
    for (const auto& shown : told.shown) {
        EXPECT_EQ(shown.caption, "Velmora");
        EXPECT_EQ(shown.buttons, MessageButtons::Ok);
    }
    EXPECT_EQ(TempDir::ReadBytes(list.listPath), "/old/1.bmp\r\n/old/2.bmp\r\n");
    EXPECT_FALSE(fs::exists(fake.paths.oldListPath));

    // The old file was deleted by the first call, so a second call finds nothing to convert and
    // the list stays as it is.
    told.shown.clear();
    told(PrepareListFile(list, fake));
    EXPECT_TRUE(told.shown.empty());
    EXPECT_EQ(TempDir::ReadBytes(list.listPath), "/old/1.bmp\r\n/old/2.bmp\r\n");
}

TEST_F(PrepareListFileTest, AFailedCopyIsReportedAndKeepsBothLists) {
    fake.dir.Write("Velmora/Velmora.LST", "/old/1.bmp\r\n");
    // An ordinary file where a folder is needed: no path below it can be created, so the copy
    // fails with "not a directory".
    fake.dir.Write("notadir", "");
    fake.paths.listDirectory = fake.dir.File("notadir/windows");
    told(PrepareListFile(list, fake));
    ASSERT_EQ(told.shown.size(), 2u);
    EXPECT_EQ(told.shown[1], (ShownMessage{fake.errors.ErrorText(fakes::kErrorNotADirectory), "velmora",
                                           MessageButtons::Ok, MessageIcon::Exclamation}));
    // The old list may only be deleted after a copy that worked; otherwise its entries would be
    // lost.
    EXPECT_EQ(fake.dir.Read("Velmora/Velmora.LST"), "/old/1.bmp\r\n");
}

TEST_F(PrepareListFileTest, AnOldListThatCannotBeDeletedIsNamedInTheMessage) {
    if (!fakes::PermissionBitsBind()) GTEST_SKIP() << fakes::kPermissionBitsDoNotBind;
    fake.dir.Write("Velmora/Velmora.LST", "/old/1.bmp\r\n");
    // Removing a file needs write permission on its folder. Without it the old list can still be
    // read and copied, but not deleted.
    fs::permissions(fake.dir.Path() / "Velmora", fs::perms::owner_read | fs::perms::owner_exec);
    told(PrepareListFile(list, fake));
    ASSERT_EQ(told.shown.size(), 3u);
    // The old list stays in place, so the next preparation would copy it over the new list again;
    // the user needs its full path to prevent that.
    EXPECT_EQ(told.shown[2].text,
              "Attempt to delete old list failed. This may be due to access problems.\r\nPlease "
              "delete the older version " +
                  fake.paths.oldListPath + " manually to prevent overwriting the new list.");
    EXPECT_EQ(TempDir::ReadBytes(list.listPath), "/old/1.bmp\r\n");
}

TEST_F(PrepareListFileTest, AnOldListThatIsTheListItselfIsLeftAlone) {
    fake.dir.Write("windows/Velmora.LST", "/p/1.bmp\r\n");
    // Both paths now name one file. Converting it would end with deleting the old path, and with
    // it the only copy.
    fake.paths.oldListPath = fake.dir.File("windows/Velmora.LST");
    told(PrepareListFile(list, fake));
    EXPECT_TRUE(told.shown.empty());
    EXPECT_EQ(TempDir::ReadBytes(list.listPath), "/p/1.bmp\r\n");
}

TEST_F(ListFixture, CreatingTheListNeverEmptiesAnExistingOne) {
    WriteList("/p/1.bmp\r\n");
    CreateListFileIfMissing(list);
    EXPECT_EQ(ListBytes(), "/p/1.bmp\r\n");
}

// ---------------------------------------------------------------- appending

TEST_F(ListFixture, AppendingWritesCrLfLinesAndConfirms) {
    ASSERT_EQ(told(AppendListEntry(list, "/p/a.bmp", fake)), AppendResult::Added);
    ASSERT_EQ(told(AppendListEntry(list, "/p/a.bmp", fake)), AppendResult::Added);
    EXPECT_EQ(ListBytes(), "/p/a.bmp\r\n/p/a.bmp\r\n");
    const ShownMessage added{"Image successfully added to Image List.", "Velmora", MessageButtons::Ok,
                             MessageIcon::None};
    EXPECT_EQ(told.shown, (ShownMessages{added, added}));
}

TEST_F(ListFixture, AppendingWithoutAPictureLeavesTheFileAlone) {
    WriteList("/p/1.bmp\n");
    EXPECT_EQ(told(AppendListEntry(list, "", fake)), AppendResult::NoPicture);
    EXPECT_EQ(ListBytes(), "/p/1.bmp\n");
    EXPECT_EQ(told.shown, (ShownMessages{{"No image loaded currently. Open an image first.", "Velmora",
                                          MessageButtons::Ok, MessageIcon::None}}));
}

struct AppendCase {
    const char* name;
    std::string before;
    std::string after;
};

class AppendToFileTest : public ListFixture, public ::testing::WithParamInterface<AppendCase> {};

TEST_P(AppendToFileTest, AddsOneWholeLineAtTheEnd) {
    WriteList(GetParam().before);
    ASSERT_EQ(told(AppendListEntry(list, "/n.bmp", fake)), AppendResult::Added);
    EXPECT_EQ(ListBytes(), GetParam().after);
}

// An unfinished last line is ended first, or the new path would run on from it: "/b" gets CR LF,
// while "/a" with a lone CR gets just the missing LF. Finished lines keep the line end they had.
INSTANTIATE_TEST_SUITE_P(
    Files, AppendToFileTest,
    ::testing::Values(AppendCase{"Empty", "", "/n.bmp\r\n"}, AppendCase{"CrLf", "/a\r\n", "/a\r\n/n.bmp\r\n"},
                      AppendCase{"LfOnlyIsKept", "/a\n", "/a\n/n.bmp\r\n"},
                      AppendCase{"LastLineWithoutLineEnd", "/a\r\n/b", "/a\r\n/b\r\n/n.bmp\r\n"},
                      AppendCase{"LastLineEndingInCr", "/a\r", "/a\r\n/n.bmp\r\n"}),
    [](const ::testing::TestParamInfo<AppendCase>& info) { return std::string(info.param.name); });

TEST_F(ListFixture, AppendingCreatesAMissingList) {
    ASSERT_EQ(told(AppendListEntry(list, "/p/a.bmp", fake)), AppendResult::Added);
    EXPECT_EQ(ListBytes(), "/p/a.bmp\r\n");
}

TEST_F(ListFixture, APathOf258CharactersRoundTrips) {
    // One slash and 257 letters make 258 characters; with the LF that is 259, exactly one piece,
    // so the path is counted once and loaded whole.
    const std::string path = "/" + std::string(257, 'x');
    ASSERT_EQ(told(AppendListEntry(list, path, fake)), AppendResult::Added);
    EXPECT_EQ(told(CountListEntries(list.listPath, fake)), 1);
    list.entryCount = 1;
    EXPECT_EQ(*told(ReadListEntry(list, 1, fake)), path + "\n");
    EXPECT_EQ(LoadListFile(list), std::vector<std::string>{path});
}

TEST_F(ListFixture, APathThatCannotBeOneLineIsRefusedAndNothingIsWritten) {
    WriteList("/p/1.bmp\r\n");
    // The first path has 259 characters, one more than fits a piece together with its LF, and
    // would read back as two entries. The second has a line end inside and would become two lines.
    for (const std::string& path : {"/" + std::string(258, 'x'), std::string("/a\nb.bmp")}) {
        told.shown.clear();
        EXPECT_EQ(told(AppendListEntry(list, path, fake)), AppendResult::Refused);
        ASSERT_EQ(told.shown.size(), 1u);
        EXPECT_NE(told.shown[0].text.find("cannot be kept in the Image List"), std::string::npos);
        EXPECT_EQ(told.shown[0].icon, MessageIcon::Exclamation);
        EXPECT_EQ(ListBytes(), "/p/1.bmp\r\n");
    }
}

TEST_F(ListFixture, AListThatCannotBeOpenedIsReportedWhenAppending) {
    // A folder at the list's path makes the opening fail, whatever permissions the user has.
    fs::create_directory(list.listPath);
    EXPECT_EQ(told(AppendListEntry(list, "/p/a.bmp", fake)), AppendResult::NotWritten);
    EXPECT_EQ(told.shown, (ShownMessages{{fake.errors.ErrorText(fakes::kErrorIsADirectory), "velmora",
                                          MessageButtons::Ok, MessageIcon::Exclamation}}));
}

TEST_F(ListFixture, AListThatCannotBeWrittenIsReportedWhenAppending) {
    if (!fakes::PermissionBitsBind()) GTEST_SKIP() << fakes::kPermissionBitsDoNotBind;
    WriteList("/p/1.bmp\r\n");
    // Just the folder loses its write permission, while the file keeps its own, so the refusal
    // expected here has to come from changing the folder's content and not from writing to the old
    // file.
    fs::permissions(fake.paths.listDirectory, fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(told(AppendListEntry(list, "/p/a.bmp", fake)), AppendResult::NotWritten);
    EXPECT_EQ(told.shown, (ShownMessages{{fake.errors.ErrorText(fakes::kErrorAccessDenied), "velmora",
                                          MessageButtons::Ok, MessageIcon::Exclamation}}));
    EXPECT_EQ(ListBytes(), "/p/1.bmp\r\n");
}

// ------------------------------------------------------------------ saving

TEST_F(ListFixture, SavingWritesTheItemsWithCrLfAndDropsBlankLines) {
    WriteList("/p/1.bmp\n\n/p/2.bmp\r\n\r\n/p/3.bmp\r\n");
    std::vector<std::string> items = LoadListFile(list);
    ASSERT_EQ(items, (std::vector<std::string>{"/p/1.bmp", "/p/2.bmp", "/p/3.bmp"}));
    items.erase(items.begin() + 1);
    ASSERT_TRUE(SaveListFile(list, items, fake).value);
    EXPECT_EQ(ListBytes(), "/p/1.bmp\r\n/p/3.bmp\r\n");
    EXPECT_EQ(LoadListFile(list), items);
    EXPECT_TRUE(told.shown.empty());
}

TEST_F(ListFixture, SavingNothingLeavesAnEmptyList) {
    WriteList("/p/1.bmp\r\n");
    ASSERT_TRUE(SaveListFile(list, {}, fake).value);
    EXPECT_EQ(ListBytes(), "");
}

TEST_F(ListFixture, SavingPassesEachItemThroughALineBuffer) {
    // The buffer holds 259 characters, so 300 are cut to 259, and a zero byte ends the text, so
    // "c" is lost. The save still reports success.
    ASSERT_TRUE(SaveListFile(list, {std::string(300, 'x'), std::string("ab\0c", 4)}, fake).value);
    EXPECT_EQ(ListBytes(), std::string(259, 'x') + "\r\nab\r\n");
}

TEST_F(ListFixture, ALongLineSplitsIntoPiecesWhenTheDialogSavesIt) {
    // Loading yields 258 and 41 characters, and the save makes each a line of its own. Character
    // 259 of the line is cut on loading and is gone from the file after the save.
    WriteList(std::string(300, 'p') + "\r\n");
    ASSERT_TRUE(SaveListFile(list, LoadListFile(list), fake).value);
    EXPECT_EQ(ListBytes(), std::string(258, 'p') + "\r\n" + std::string(41, 'p') + "\r\n");
}

TEST_F(ListFixture, AListThatCannotBeWrittenIsKeptAndSavingSaysSo) {
    WriteList("/p/1.bmp\r\n");
    // The path now leads through the list file as if it were a folder, so nothing can be created
    // there.
    list.listPath = fake.dir.File("windows/Velmora.LST/inside");
    const Outcome<bool> saved = SaveListFile(list, {"/p/2.bmp"}, fake);
    EXPECT_FALSE(saved.value);
    ASSERT_EQ(saved.notices.size(), 1u) << "the reason comes back for a caller that shows it";
    EXPECT_EQ(saved.notices[0].icon, MessageIcon::Exclamation);
    EXPECT_TRUE(told.shown.empty());
    // Back to the real path, since ListBytes reads whatever the path names.
    list.listPath = fake.dir.File("windows/Velmora.LST");
    EXPECT_EQ(ListBytes(), "/p/1.bmp\r\n");
}

} // namespace
} // namespace velmora

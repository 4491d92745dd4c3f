// Tests of sources/FolderList and sources/StoredLines: the stored folder
// list, its damage, and which folders may be added.
#include "sources/FolderList.h"

#include "common/FileOps.h"
#include "sources/PictureRules.h"
#include "tests/support/FakeFolders.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using fakes::NativePath;
using fakes::TempDir;

TEST(FolderListFile, KeepsFoldersWithTheirFlagsInOrder) {
    TempDir dir;
    const std::string path = dir.File("Velmora.folders");
    std::vector<SourceFolder> folders{{NativePath("/p/sea"), {}}, {NativePath("/p/night sky"), {"dark"}}};
    // Besides the flag that has a meaning for dark mode, any other well-formed flag has to survive
    // saving and loading.
    folders[1].SetFlag("later", true);
    ASSERT_TRUE(SaveFolderList(path, folders));
    const FolderListFile loaded = LoadFolderList(path);
    EXPECT_FALSE(loaded.problem);
    EXPECT_EQ(loaded.folders, folders);
    EXPECT_TRUE(loaded.folders[1].HasFlag("dark"));
    // The stored form: a first line, then one line for each folder with its flags, a tab and the
    // path. A lone "-" stands for no flags, several are joined by commas, and the last line ends
    // with a line break too.
    EXPECT_EQ(dir.Read("Velmora.folders"), "velmora folders 1\n-\t" + NativePath("/p/sea") +
                                               "\ndark,later\t" + NativePath("/p/night sky") + "\n");
}

TEST(FolderListFile, NoFileIsAnEmptyListWithoutComplaint) {
    TempDir dir;
    // A missing file is the normal start and no problem, unlike a file that exists but is empty,
    // which counts as damage.
    const FolderListFile loaded = LoadFolderList(dir.File("none"));
    EXPECT_TRUE(loaded.folders.empty());
    EXPECT_FALSE(loaded.problem);
}

struct DamageCase {
    const char* name;
    // A std::string and not a char pointer, because one case holds a NUL byte in the middle.
    std::string content;
    std::string detail;
};

class FolderListDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(FolderListDamage, StartsAfreshWithAMessageNamingTheFile) {
    TempDir dir;
    dir.Write("Velmora.folders", GetParam().content);
    const std::string path = dir.File("Velmora.folders");
    // One bad line costs the whole list: no folders are returned, not even from lines that could
    // be read.
    const FolderListFile loaded = LoadFolderList(path);
    EXPECT_TRUE(loaded.folders.empty());
    ASSERT_TRUE(loaded.problem);
    EXPECT_EQ(*loaded.problem,
              "The folder list " + path + " is damaged and starts afresh (" + GetParam().detail + ").");
    // Reading changes nothing: the file is replaced at the next save only.
    EXPECT_EQ(dir.Read("Velmora.folders"), GetParam().content);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FolderListDamage,
    ::testing::Values(DamageCase{"Empty", "", "it is empty"},
                      DamageCase{"CutOff", "velmora folders 1\n-\t/p/se", "it is cut off"},
                      DamageCase{"OtherFile", "REGEDIT4\n", "its first line is not \"velmora folders 1\""},
                      DamageCase{"NoTab", "velmora folders 1\n/p/sea\n", "line 2 is not a folder"},
                      DamageCase{"BadFlag", "velmora folders 1\nDark!\t/p/sea\n", "line 2 is not a folder"},
                      DamageCase{"Nul", std::string("velmora folders 1\n-\t/p\0x\n", 25),
                                 "it holds a NUL byte"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PathCase {
    std::string given;
    std::string normal;
};

TEST(FolderPaths, NormalFormAndInside) {
#ifndef _WIN32
    // In the second case the double separator shrinks to one, "." drops out and "x/.." cancels
    // itself, leaving /p/sea. At the root there is nothing above to go to, so "/.." stays "/".
    for (const PathCase& c : {PathCase{"/p/sea/", "/p/sea"}, PathCase{"/p//sea/./x/..", "/p/sea"},
                              PathCase{"/", "/"}, PathCase{"/..", "/"}})
        EXPECT_EQ(NormalFolderPath(c.given), c.normal) << c.given;
    // A relative path is made absolute, so the stored list does not depend on the folder the
    // program is started in later.
    EXPECT_EQ(NormalFolderPath("sea"), AbsolutePath("sea"));
    EXPECT_TRUE(IsSameOrInside("/p/sea/x", "/p/sea"));
    // The root already ends in a separator, so a comparison that simply appended one would look
    // for "//" and miss this.
    EXPECT_TRUE(IsSameOrInside("/p", "/"));
    // The text /p/sea is a prefix here, but an "s" follows it instead of a separator, so this is a
    // neighbour and not a folder inside.
    EXPECT_FALSE(IsSameOrInside("/p/seaside", "/p/sea"));
    EXPECT_FALSE(IsSameOrInside("/P/sea", "/p/sea"));
#else
    // On Windows both kinds of separator are accepted and become backslashes. The last one is
    // dropped except after a drive, where it is part of the root's name, and upper and lower case
    // count as equal.
    EXPECT_EQ(NormalFolderPath("C:/p/sea\\"), "C:\\p\\sea");
    EXPECT_EQ(NormalFolderPath("C:\\"), "C:\\");
    EXPECT_TRUE(IsSameOrInside("C:\\P\\Sea\\x", "c:\\p\\sea"));
    EXPECT_TRUE(IsSameOrInside("C:\\p", "C:\\"));
    EXPECT_FALSE(IsSameOrInside("C:\\p\\seaside", "C:\\p\\sea"));
#endif
}

class AddFolderTest : public ::testing::Test {
protected:
    // The same three files are put on the real disk and into the fake reader, so both agree on
    // what exists.
    AddFolderTest() {
        dir_.Write("pics/sea/a.jpg", "x");
        dir_.Write("pics/file.jpg", "x");
        dir_.Write("other/b.png", "x");
        reader_.AddFile(dir_.File("pics/sea/a.jpg"));
        reader_.AddFile(dir_.File("pics/file.jpg"));
        reader_.AddFile(dir_.File("other/b.png"));
    }
    // Works on folders_, so calls within a test build on each other.
    FolderAdd Add(const std::string& relative) { return AddFolder(folders_, dir_.File(relative), reader_); }
    std::vector<std::string> Paths() const {
        std::vector<std::string> paths;
        for (const SourceFolder& folder : folders_) paths.push_back(folder.path);
        return paths;
    }

    TempDir dir_;
    fakes::FakeFolderReader reader_;
    std::vector<SourceFolder> folders_;
};

TEST_F(AddFolderTest, TwiceOrInsideStoresNothingNewAndSaysWhy) {
    const std::string pics = NormalFolderPath(dir_.File("pics"));
    EXPECT_EQ(Add("pics").result, FolderAddResult::Added);
    // The trailing separator goes away in the normal form, so this is the same folder and not a
    // new one.
    const FolderAdd twice = Add("pics/");
    EXPECT_EQ(twice.result, FolderAddResult::AlreadyAdded);
    EXPECT_EQ(FolderAddText(twice, ""), "The folder " + pics + " is already on the list; nothing was added.");
    const FolderAdd inside = Add("pics/sea");
    EXPECT_EQ(inside.result, FolderAddResult::InsideAdded);
    EXPECT_EQ(FolderAddText(inside, ""), "The folder " + NormalFolderPath(dir_.File("pics/sea")) +
                                             " is inside " + pics +
                                             ", which is already on the list; nothing was added.");
    // Neither refusal may leave a trace: the list still holds the single folder from the first
    // call.
    EXPECT_EQ(Paths(), std::vector<std::string>{pics});
}

TEST_F(AddFolderTest, AddingAgainWithOrWithoutDarkSetsTheMarkAndSaysSo) {
    const std::string pics = NormalFolderPath(dir_.File("pics"));
    // One step: the mark asked for, the result and text expected, and whether the folder is marked
    // afterwards. Asking for the mark it already has gives AlreadyAdded, asking for the other
    // gives Remarked.
    struct Case {
        bool dark;
        FolderAddResult result;
        std::string text;
        bool markedAfter;
    };
    // Each step runs on the list the steps before it left.
    const std::vector<Case> steps = {
        {true, FolderAddResult::Added, "Added the folder " + pics + " for dark mode.", true},
        {true, FolderAddResult::AlreadyAdded,
         "The folder " + pics + " is already on the list for dark mode; nothing was changed.", true},
        {false, FolderAddResult::Remarked, "The folder " + pics + " is no longer marked for dark mode.",
         false},
        {false, FolderAddResult::AlreadyAdded,
         "The folder " + pics + " is already on the list; nothing was added.", false},
        {true, FolderAddResult::Remarked, "The folder " + pics + " is now marked for dark mode.", true},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE("step " + std::to_string(i));
        // Calls AddFolder directly, as the fixture's Add has no way to pass the mark.
        const FolderAdd add = AddFolder(folders_, dir_.File("pics/"), reader_, steps[i].dark);
        EXPECT_EQ(add.result, steps[i].result);
        EXPECT_EQ(FolderAddText(add, ""), steps[i].text);
        // Has to stop the test when it fails, since the next line reads the first element.
        ASSERT_EQ(folders_.size(), 1u);
        EXPECT_EQ(folders_[0].IsDark(), steps[i].markedAfter);
        // With a single folder on the list, the answer for the whole list has to equal that
        // folder's own mark.
        EXPECT_EQ(AnyDarkFolder(folders_), steps[i].markedAfter);
    }
    // A folder inside a dark one is refused as any other, and leaves the mark.
    EXPECT_EQ(AddFolder(folders_, dir_.File("pics/sea"), reader_, false).result,
              FolderAddResult::InsideAdded);
    EXPECT_TRUE(folders_[0].IsDark());
}

TEST_F(AddFolderTest, AFolderAboveOnesOnTheListTakesTheirPlace) {
    ASSERT_EQ(Add("pics/sea").result, FolderAddResult::Added);
    ASSERT_EQ(Add("other").result, FolderAddResult::Added);
    // With pics on the list its subfolder would be covered twice, so pics/sea is taken off and
    // named in replaced.
    const FolderAdd above = Add("pics");
    EXPECT_EQ(above.result, FolderAddResult::Added);
    EXPECT_EQ(above.replaced, std::vector<std::string>{NormalFolderPath(dir_.File("pics/sea"))});
    // The new folder goes to the end and not to the position of the one it replaced, so other
    // moves up to first.
    EXPECT_EQ(Paths(), (std::vector<std::string>{NormalFolderPath(dir_.File("other")),
                                                 NormalFolderPath(dir_.File("pics"))}));
}

TEST_F(AddFolderTest, WhatCannotBeAFolderIsRefusedAndNothingChanges) {
    // The folder has to exist and yet not be readable, to tell Unreadable apart from Missing.
    reader_.SetUnreadable(dir_.File("other"), true);
    const struct {
        const char* relative;
        FolderAddResult result;
        std::string text;
    } cases[] = {
        {"missing", FolderAddResult::Missing,
         "The folder " + dir_.File("missing") + " does not exist; nothing was added."},
        {"pics/file.jpg", FolderAddResult::NotAFolder,
         dir_.File("pics/file.jpg") + " is not a folder; nothing was added."},
        {"other", FolderAddResult::Unreadable,
         "The folder " + dir_.File("other") + " cannot be read (no permission); nothing was added."},
    };
    for (const auto& c : cases) {
        const FolderAdd add = Add(c.relative);
        EXPECT_EQ(add.result, c.result) << c.relative;
        // The reason is passed each time, but only the text for an unreadable folder includes it.
        EXPECT_EQ(FolderAddText(add, "no permission"), c.text);
    }
    EXPECT_TRUE(folders_.empty());
#ifndef _WIN32
    // The list file keeps one folder on each line, so a path with a line break could not be read
    // back. This folder is not in the reader either, so the result also shows that the path is
    // judged before the folder is looked for.
    EXPECT_EQ(AddFolder(folders_, "/p/line\nbreak", reader_).result, FolderAddResult::Unstorable);
#endif
}

TEST_F(AddFolderTest, RemovingTakesTheNamedFolderOnly) {
    ASSERT_EQ(Add("pics").result, FolderAddResult::Added);
    ASSERT_EQ(Add("other").result, FolderAddResult::Added);
    // pics/sea lies inside a listed folder but is not on the list itself, so there is nothing to
    // remove.
    EXPECT_FALSE(RemoveFolder(folders_, dir_.File("pics/sea")));
    EXPECT_TRUE(RemoveFolder(folders_, dir_.File("pics") + "/"));
    EXPECT_EQ(Paths(), std::vector<std::string>{NormalFolderPath(dir_.File("other"))});
}

TEST(PictureNames, EndingsDotNamesAndOwnConversions) {
    // Endings match in any case and the result is sorted. sea.jpg.bmp is left out because sea.jpg
    // is in the same list, while lone.jpg.bmp has no such partner and stays. "jpg" has no ending,
    // and ".bmp" counts as a hidden name.
    EXPECT_EQ(
        PictureNames({"b.JPG", "a.jpeg", "c.webp", "d.Png", "e.gif", "f.bmp", "notes.txt", ".hidden.jpg",
                      "sea.jpg", "sea.jpg.bmp", "lone.jpg.bmp", "jpg", ".bmp", "raw.tiff"}),
        (std::vector<std::string>{"a.jpeg", "b.JPG", "c.webp", "d.Png", "e.gif", "f.bmp", "lone.jpg.bmp",
                                  "sea.jpg"}));
}

} // namespace
} // namespace velmora

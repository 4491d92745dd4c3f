// Tests of sources/FolderIndex and sources/FolderSources: the pictures of a
// folder tree in rotation order, checked against a disk that changed behind
// the index's back, and the saved indexes.
#include "sources/FolderIndex.h"

#include "sources/FolderSources.h"
#include "tests/support/FakeFolders.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using fakes::NativePath;

// Goes through Count and PathAt, so the comparisons test the numbering of the pictures as well as
// which ones were found.
std::vector<std::string> All(const FolderIndex& index) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < index.Count(); ++i) paths.push_back(index.PathAt(i));
    return paths;
}

std::vector<std::string> Native(std::vector<std::string> paths) {
    for (std::string& path : paths) path = NativePath(path);
    return paths;
}

class FolderIndexTest : public ::testing::Test {
protected:
    // Six of the ten files count. The text file, the two hidden paths and sea.jpg.bmp, which lies
    // beside sea.jpg, do not. The names starting with "a" are chosen to sort on either side of the
    // path separator.
    FolderIndexTest() {
        for (const char* file :
             {"/r/b.jpg", "/r/a/z.png", "/r/a0.jpg", "/r/a.jpg", "/r/a/sub/m.gif", "/r/notes.txt",
              "/r/.cache/x.jpg", "/r/.h.jpg", "/r/sea.jpg", "/r/sea.jpg.bmp"})
            reader_.AddFile(file);
        reader_.AddFolder("/r/empty");
    }
    fakes::FakeFolderReader reader_;
    FolderIndex index_{NativePath("/r")};
};

TEST_F(FolderIndexTest, PicturesInTheByteOrderOfTheirPathsBelowTheFolder) {
    ASSERT_TRUE(index_.ReadAll(reader_));
    // "a.jpg" < "a/..." < "a0.jpg": '.' < '/' < '0'.
    EXPECT_EQ(All(index_),
              Native({"/r/a.jpg", "/r/a/sub/m.gif", "/r/a/z.png", "/r/a0.jpg", "/r/b.jpg", "/r/sea.jpg"}));
    EXPECT_TRUE(index_.Available());
    // Find has to be the inverse of PathAt for each position; paths that are no picture or lie
    // outside the folder give npos.
    for (std::size_t i = 0; i < index_.Count(); ++i) EXPECT_EQ(index_.Find(index_.PathAt(i)), i);
    EXPECT_EQ(index_.Find(NativePath("/r/notes.txt")), FolderIndex::npos);
    EXPECT_EQ(index_.Find(NativePath("/other/a.jpg")), FolderIndex::npos);
    EXPECT_EQ(reader_.reads.count(NativePath("/r/.cache")), 0u) << "hidden folders are not read";
}

TEST_F(FolderIndexTest, ALinkBackUpIsNotFollowedAgain) {
    // This link leads to a folder above itself, and following it would never end. The next one
    // leads sideways, so it is followed and m.gif appears a second time under the link's own path.
    reader_.AddLink("/r/a/up", "/r");
    reader_.AddLink("/r/elsewhere", "/r/a/sub");
    ASSERT_TRUE(index_.ReadAll(reader_));
    EXPECT_EQ(All(index_), Native({"/r/a.jpg", "/r/a/sub/m.gif", "/r/a/z.png", "/r/a0.jpg", "/r/b.jpg",
                                   "/r/elsewhere/m.gif", "/r/sea.jpg"}));
}

TEST_F(FolderIndexTest, CheckReadsOnlyWhatChangedBehindItsBack) {
    ASSERT_TRUE(index_.ReadAll(reader_));
    const int readsAfterFirst = reader_.TotalReads();
    // False means that nothing changed since the last reading.
    EXPECT_FALSE(index_.Check(reader_));
    EXPECT_EQ(reader_.TotalReads(), readsAfterFirst) << "an unchanged tree is only stamped";

    // Four kinds of change come before a single Check: a new file deep down, a removal, a rename
    // and a whole new branch. The count goes from 6 to 7, as the rename leaves it alone and the
    // removal cancels one of the two additions.
    reader_.AddFile("/r/a/sub/new.jpg");
    reader_.Remove("/r/b.jpg");
    reader_.Rename("/r/a0.jpg", "/r/c.jpg");
    reader_.AddFile("/r/new/deep/d.webp");
    EXPECT_TRUE(index_.Check(reader_));
    EXPECT_EQ(All(index_), Native({"/r/a.jpg", "/r/a/sub/m.gif", "/r/a/sub/new.jpg", "/r/a/z.png", "/r/c.jpg",
                                   "/r/new/deep/d.webp", "/r/sea.jpg"}));
    // Still the one reading from ReadAll: the change in /r/a/sub does not alter the list of names
    // in /r/a.
    EXPECT_EQ(reader_.reads[NativePath("/r/a")], 1) << "an unchanged folder on the way is not read again";

    // Takes three pictures along, the two in sub and z.png, so 7 become 4. The file a.jpg only
    // shares the first letter and stays.
    reader_.Remove("/r/a");
    EXPECT_TRUE(index_.Check(reader_));
    EXPECT_EQ(All(index_), Native({"/r/a.jpg", "/r/c.jpg", "/r/new/deep/d.webp", "/r/sea.jpg"}));
}

TEST_F(FolderIndexTest, AFolderMadeUnreadableCountsNothingUntilItIsBack) {
    ASSERT_TRUE(index_.ReadAll(reader_));
    // Two of the six pictures lie below /r/a; the other four have to stay in the index.
    reader_.SetUnreadable("/r/a", true);
    EXPECT_TRUE(index_.Check(reader_));
    EXPECT_EQ(All(index_), Native({"/r/a.jpg", "/r/a0.jpg", "/r/b.jpg", "/r/sea.jpg"}));
    reader_.SetUnreadable("/r/a", false);
    // The parent is marked, not /r/a itself, and the check after it has to bring back the two
    // pictures below.
    index_.MarkChanged(NativePath("/r"));
    EXPECT_TRUE(index_.Check(reader_));
    EXPECT_EQ(index_.Count(), 6u);
}

TEST_F(FolderIndexTest, AFolderThatDisappearsIsKeptAtNoPicturesAndComesBack) {
    ASSERT_TRUE(index_.ReadAll(reader_));
    // Renaming the root makes the whole tree vanish at once, as when a drive is unplugged. Check
    // reports a change both on leaving and on coming back, and the same index object serves
    // throughout.
    reader_.Rename("/r", "/unplugged");
    EXPECT_TRUE(index_.Check(reader_));
    EXPECT_FALSE(index_.Available());
    EXPECT_EQ(index_.Count(), 0u);
    reader_.Rename("/unplugged", "/r");
    EXPECT_TRUE(index_.Check(reader_));
    EXPECT_TRUE(index_.Available());
    EXPECT_EQ(index_.Count(), 6u);
}

TEST_F(FolderIndexTest, NamesThatAreNotTextAreKeptAsBytes) {
    // The byte 0xE9 is greater than any ASCII character, so the name sorts after b.jpg and before
    // sea.jpg, at position 5. The escape ends at the dot, which is not a hexadecimal digit.
    reader_.AddFile("/r/caf\xe9.jpg"); // Latin-1, not UTF-8
    ASSERT_TRUE(index_.ReadAll(reader_));
    EXPECT_EQ(All(index_), Native({"/r/a.jpg", "/r/a/sub/m.gif", "/r/a/z.png", "/r/a0.jpg", "/r/b.jpg",
                                   "/r/caf\xe9.jpg", "/r/sea.jpg"}));
    EXPECT_EQ(index_.Find(NativePath("/r/caf\xe9.jpg")), 5u);
}

TEST_F(FolderIndexTest, SavedIndexesComeBackAndAreCheckedWithoutReading) {
    fakes::TempDir dir;
    const std::string path = dir.File("folder-index");
    ASSERT_TRUE(index_.ReadAll(reader_));
    FolderSources sources;
    // Stores a copy, so index_ stays as the standard that the loaded index is compared with.
    sources.indexes.push_back(std::make_shared<FolderIndex>(index_));
    ASSERT_TRUE(SaveFolderIndexes(path, sources));

    // Two folders are asked for but only the first was saved. The result still has one index for
    // each folder, in this order, and the one without saved data is not available.
    const std::vector<SourceFolder> folders{{NativePath("/r"), {}}, {NativePath("/new"), {}}};
    std::optional<std::string> problem;
    FolderSources loaded = LoadFolderIndexes(path, folders, &problem);
    EXPECT_FALSE(problem);
    ASSERT_EQ(loaded.indexes.size(), 2u);
    EXPECT_EQ(All(*loaded.indexes[0]), All(index_));
    EXPECT_FALSE(loaded.indexes[1]->Available()) << "a folder the file does not hold is read afresh";
    EXPECT_EQ(loaded.Count(), 6u);
    EXPECT_EQ(loaded.Find(NativePath("/r/sea.jpg")), 5u);

    const int reads = reader_.TotalReads();
    // The stamps have to come back with the file: Check finds nothing changed without reading a
    // single folder.
    FolderIndex again = *loaded.indexes[0];
    EXPECT_FALSE(again.Check(reader_));
    EXPECT_EQ(reader_.TotalReads(), reads);
}

TEST(FolderIndexFile, ADamagedIndexIsToldAndNotUsed) {
    fakes::TempDir dir;
    dir.Write("folder-index", "velmora folder index 1\nR\t/r\nP\tx.jpg\n");
    std::optional<std::string> problem;
    const FolderSources loaded = LoadFolderIndexes(dir.File("folder-index"), {{"/r", {}}}, &problem);
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("is damaged"), std::string::npos);
    // Even after damage there is an index for the folder, only unavailable, so a caller can go on
    // and read it afresh.
    ASSERT_EQ(loaded.indexes.size(), 1u);
    EXPECT_FALSE(loaded.indexes[0]->Available());
}

} // namespace
} // namespace velmora

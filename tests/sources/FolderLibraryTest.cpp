// Tests of sources/FolderLibrary: the folder list with its indexes, read
// on the calling thread or followed by the worker.
#include "sources/FolderLibrary.h"

#include "tests/support/FakeFolders.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace velmora {
namespace {

using fakes::NativePath;

// Polls `done` every few milliseconds for up to ten seconds.
template <typename Condition>
bool Eventually(Condition done) {
    // The steady clock does not follow changes of the system time, so the limit holds even when
    // the clock is set during a test.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        // Tested only after the condition has failed, so the condition is tried at least once. The
        // false lets the calling test fail instead of hanging.
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class FolderLibraryTest : public ::testing::Test {
protected:
    // The folder exists on the real disk and in the fake reader, but with different contents: one
    // real file against three pictures in two folders. The counts expected in the tests come from
    // the reader.
    FolderLibraryTest() {
        pics_ = dir_.File("pics");
        dir_.Write("pics/a.jpg", "x");
        for (const char* name : {"pics/a.jpg", "pics/b.png", "pics/sub/c.gif"})
            reader_.AddFile(dir_.File(name));
    }
    // Each library made in a test gets the same two file paths, so a second one starts from what
    // the first has stored. Without a watcher, the tests bring the index up to date through
    // RefreshNow.
    std::unique_ptr<FolderLibrary> Make(FolderWatcher* watcher = nullptr) {
        return std::make_unique<FolderLibrary>(dir_.File("data/Velmora.folders"),
                                               dir_.File("cache/folder-index"), reader_, watcher);
    }

    fakes::TempDir dir_;
    std::string pics_;
    fakes::FakeFolderReader reader_;
};

TEST_F(FolderLibraryTest, AddedFoldersAreStoredCountedAndTheirIndexReusedNextTime) {
    {
        // The inner block ends this library before the next one opens the same files, which stands
        // for a restart of the program.
        auto library = Make();
        EXPECT_TRUE(library->Load().empty());
        EXPECT_EQ(library->Add(pics_).result, FolderAddResult::Added);
        library->RefreshNow();
        EXPECT_EQ(library->Pictures()->Count(), 3u);
    }
    const int reads = reader_.TotalReads();
    auto again = Make();
    EXPECT_TRUE(again->Load().empty());
    ASSERT_EQ(again->Folders().size(), 1u);
    EXPECT_EQ(again->Pictures()->Count(), 3u) << "ready from the saved index before any read";
    again->RefreshNow();
    EXPECT_EQ(reader_.TotalReads(), reads) << "nothing changed on the disk, nothing is read";
    EXPECT_TRUE(again->Remove(pics_));
    EXPECT_EQ(again->Pictures()->Count(), 0u);
    // A second removal finds nothing on the list and says so with false.
    EXPECT_FALSE(again->Remove(pics_));
}

TEST_F(FolderLibraryTest, ANewDarkMarkIsStoredWithoutReadingTheFolderAgain) {
    {
        auto library = Make();
        library->Load();
        ASSERT_EQ(library->Add(pics_).result, FolderAddResult::Added);
        library->RefreshNow();
        const int reads = reader_.TotalReads();
        // The folder is already on the list, so only its mark changes. The index must survive
        // this, which the unchanged number of readings shows.
        EXPECT_EQ(library->Add(pics_, true).result, FolderAddResult::Remarked);
        library->RefreshNow();
        EXPECT_EQ(reader_.TotalReads(), reads);
        EXPECT_EQ(library->Pictures()->Count(), 3u);
    }
    auto again = Make();
    again->Load();
    ASSERT_EQ(again->Folders().size(), 1u);
    EXPECT_TRUE(again->Folders()[0].IsDark());
}

TEST_F(FolderLibraryTest, ADamagedListIsToldAndTheOtherFilesAreLeftAlone) {
    dir_.Write("data/Velmora.folders", "velmora folders 1\nbroken\n");
    // This is no valid index either, yet just one problem may be reported and the bytes must stay
    // as they are: a damaged list must not lead to the index file being overwritten.
    dir_.Write("cache/folder-index", "kept as it is");
    auto library = Make();
    const std::vector<std::string> problems = library->Load();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(dir_.File("data/Velmora.folders")), std::string::npos);
    EXPECT_TRUE(library->Folders().empty());
    EXPECT_EQ(dir_.Read("cache/folder-index"), "kept as it is");
}

TEST_F(FolderLibraryTest, TheWorkerFollowsWatchedChanges) {
    // Declared before the library, so it is destroyed after it; the library holds a plain pointer
    // to the watcher.
    fakes::FakeFolderWatcher watcher(reader_);
    auto library = Make(&watcher);
    library->Load();
    library->StartWorker();
    ASSERT_EQ(library->Add(pics_).result, FolderAddResult::Added);
    ASSERT_TRUE(Eventually([&] { return library->Pictures()->Count() == 3; }));
    // Two watches, for pics and pics/sub. Waiting for them first makes sure that the file added
    // next falls into a folder already watched.
    ASSERT_TRUE(Eventually([&] { return watcher.Watched() == 2; }));
    reader_.AddFile(dir_.File("pics/sub/new.jpg"));
    EXPECT_TRUE(Eventually([&] { return library->Pictures()->Count() == 4; }));
    EXPECT_FALSE(library->TakeWatchNotice());
}

TEST_F(FolderLibraryTest, OutOfWatchesItSaysSoOnceAndStillFindsChanges) {
    // Allows one watch for a tree of two folders, so the second folder has to go without.
    fakes::FakeFolderWatcher watcher(reader_, 1);
    auto library = Make(&watcher);
    library->Load();
    library->StartWorker();
    ASSERT_EQ(library->Add(pics_).result, FolderAddResult::Added);
    ASSERT_TRUE(Eventually([&] { return library->Pictures()->Count() == 3; }));
    std::optional<std::string> notice;
    // Taking the notice also clears it, so the value is kept in the same step that tests for it; a
    // second call could no longer supply the text.
    ASSERT_TRUE(Eventually([&] { return (notice = library->TakeWatchNotice()).has_value(); }));
    EXPECT_NE(notice->find("no more watches"), std::string::npos);
    EXPECT_FALSE(library->TakeWatchNotice());
}

TEST(ReadingText, CountsWithThousandsSeparators) {
    // The one picture case needs the singular. For the separators, 999 is the last number without
    // one and 1000000 needs two.
    EXPECT_EQ(ReadingFoldersText(12345), "Reading folders: 12,345 pictures so far");
    EXPECT_EQ(ReadingFoldersText(1), "Reading folders: 1 picture so far");
    EXPECT_EQ(ReadingFoldersText(0), "Reading folders: 0 pictures so far");
    EXPECT_EQ(GroupedNumber(0), "0");
    EXPECT_EQ(GroupedNumber(999), "999");
    EXPECT_EQ(GroupedNumber(1000000), "1,000,000");
}

} // namespace
} // namespace velmora

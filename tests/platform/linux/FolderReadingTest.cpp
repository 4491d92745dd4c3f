// Tests of platform/linux/PosixFolderReader and InotifyWatcher on real
// folders, and of the folder library over both: kinds through links,
// names that are not UTF-8, unreadable folders, loops of links, and
// changes followed as they happen.
#include "platform/linux/InotifyWatcher.h"
#include "platform/linux/PosixFolderReader.h"
#include "sources/FolderIndex.h"
#include "sources/FolderLibrary.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

namespace velmora {
namespace {

using fakes::TempDir;
using linux_desktop::InotifyWatcher;
using linux_desktop::PosixFolderReader;

// Tests the condition before the clock, so one that already holds returns at once, and then again
// every 5 ms for about 10 seconds. The condition may run many times and may have side effects. One
// that itself blocks, such as a timed wait, makes each round longer.
template <typename Condition>
bool Eventually(Condition done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Keeps the order of the index, so comparing the result with a list checks order and duplicates as
// well as content.
std::vector<std::string> All(const FolderIndex& index) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < index.Count(); ++i) paths.push_back(index.PathAt(i));
    return paths;
}

TEST(PosixFolderReader, KindsThroughLinksAndNamesAsBytes) {
    TempDir dir;
    dir.Write("pics/a.jpg", "x");
    // The byte E9 followed by a dot is not valid UTF-8. The reader has to hand the name back byte
    // for byte, without replacing or dropping it.
    dir.Write("pics/caf\xe9.png", "x");
    std::filesystem::create_directory(dir.File("pics/sub"));
    std::filesystem::create_symlink(dir.File("pics/a.jpg"), dir.File("pics/link.jpg"));
    std::filesystem::create_directory_symlink(dir.File("pics/sub"), dir.File("pics/linked"));
    // The target is never created, so this link leads to neither a file nor a folder and is
    // expected as Other, in spite of its picture-like name.
    std::filesystem::create_symlink(dir.File("nowhere"), dir.File("pics/dangling.jpg"));
    PosixFolderReader reader;
    FolderContent content = reader.Read(dir.File("pics"));
    ASSERT_TRUE(content.readable);
    // A folder is listed in no promised order, so the items are sorted by name before they are
    // compared with a fixed list.
    std::sort(content.items.begin(), content.items.end(),
              [](const FolderItem& a, const FolderItem& b) { return a.name < b.name; });
    std::vector<std::pair<std::string, FolderItem::Kind>> seen;
    for (const FolderItem& item : content.items) seen.emplace_back(item.name, item.kind);
    using K = FolderItem::Kind;
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, K>>{{"a.jpg", K::File},
                                                            {"caf\xe9.png", K::File},
                                                            {"dangling.jpg", K::Other},
                                                            {"link.jpg", K::File},
                                                            {"linked", K::Folder},
                                                            {"sub", K::Folder}}));
    EXPECT_NE(content.changeTime, 0);
    // Nothing touches the folder between the two calls, so Read and Stamp have to agree on its
    // change time.
    EXPECT_EQ(reader.Stamp(dir.File("pics")).changeTime, content.changeTime);
    // The link and the folder itself are two paths to one folder: identity must follow the link,
    // not the path.
    EXPECT_EQ(reader.Stamp(dir.File("pics/linked")).identity, reader.Stamp(dir.File("pics/sub")).identity);
    EXPECT_FALSE(reader.Read(dir.File("pics/a.jpg")).readable);
    EXPECT_FALSE(reader.Stamp(dir.File("missing")).readable);
}

TEST(PosixFolderReader, AnUnreadableFolderIsToldByReadAndStamp) {
    // Mode 0 stops nobody where permission bits do not bind, as for the super-user, and the folder
    // would still be readable.
    if (!fakes::PermissionBitsBind()) GTEST_SKIP() << fakes::kPermissionBitsDoNotBind;
    TempDir dir;
    dir.Write("locked/a.jpg", "x");
    ::chmod(dir.File("locked").c_str(), 0);
    PosixFolderReader reader;
    EXPECT_FALSE(reader.Read(dir.File("locked")).readable);
    EXPECT_FALSE(reader.Stamp(dir.File("locked")).readable) << "a saved index must not keep its pictures";
    ::chmod(dir.File("locked").c_str(), 0700);
}

TEST(PosixFolderReader, ALoopOfLinksIsWalkedOnce) {
    TempDir dir;
    dir.Write("pics/a/x.jpg", "x");
    // This link leads back to the folder above, so pics/a/back/a/back and so on would never end if
    // links were followed blindly.
    std::filesystem::create_directory_symlink(dir.File("pics"), dir.File("pics/a/back"));
    // A link to itself resolves to nothing; opening it fails. ReadAll must still succeed for the
    // rest of the tree.
    std::filesystem::create_directory_symlink(dir.File("pics/a/self"), dir.File("pics/a/self"));
    PosixFolderReader reader;
    FolderIndex index(dir.File("pics"));
    ASSERT_TRUE(index.ReadAll(reader));
    // The picture is also reachable as pics/a/back/a/x.jpg, but may appear only once, under its
    // direct path.
    EXPECT_EQ(All(index), std::vector<std::string>{dir.File("pics/a/x.jpg")});
}

TEST(InotifyWatcher, ReportsTheFolderWhoseNamesChangedAndWakesOnRequest) {
    TempDir dir;
    std::filesystem::create_directories(dir.File("pics/sub"));
    InotifyWatcher watcher;
    ASSERT_TRUE(watcher.Watch(dir.File("pics")));
    // An inotify watch covers one folder and not those below it, so the subfolder gets a watch of
    // its own.
    ASSERT_TRUE(watcher.Watch(dir.File("pics/sub")));
    EXPECT_TRUE(watcher.Watch(dir.File("gone"))) << "a folder that is not there needs no watch";
    dir.Write("pics/sub/new.jpg", "x");
    std::vector<std::string> changed;
    // The lambda stores each answer in `changed`, so after the first wait that is not empty the
    // list is still there to compare. A wait of 50 ms that sees nothing is simply repeated.
    ASSERT_TRUE(Eventually([&] { return !(changed = watcher.Wait(50)).empty(); }));
    EXPECT_EQ(changed, std::vector<std::string>{dir.File("pics/sub")});

    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        watcher.Wake();
    });
    const auto started = std::chrono::steady_clock::now();
    // The limit of 60 seconds is well above the 30 allowed below, so a wait that ignored Wake and
    // ran out its time would fail the test.
    EXPECT_TRUE(watcher.Wait(60000).empty());
    // The thread uses `watcher` by reference and must be joined before it goes out of scope, since
    // destroying a joinable std::thread ends the program.
    waker.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << "Wake ended the wait";

    watcher.Clear();
    dir.Write("pics/other.jpg", "x");
    EXPECT_TRUE(watcher.Wait(20).empty()) << "nothing is watched after Clear";
}

TEST(FolderLibraryOnLinux, APictureAddedOrRemovedWhileRunningIsFollowed) {
    TempDir dir;
    dir.Write("pics/a.jpg", "x");
    dir.Write("pics/deep/b.png", "x");
    PosixFolderReader reader;
    InotifyWatcher watcher;
    // The reader and the watcher are declared first and so outlive the library that is given them.
    // Its own two files lie outside pics, so writing them changes nothing in the followed folder.
    FolderLibrary library(dir.File("data/Velmora.folders"), dir.File("cache/folder-index"), reader, &watcher);
    library.Load();
    library.StartWorker();
    ASSERT_EQ(library.Add(dir.File("pics")).result, FolderAddResult::Added);
    // Waits for the first reading to finish: c.gif, written after it, then has to be noticed as a
    // change and cannot slip in with the first reading.
    ASSERT_TRUE(Eventually([&] { return library.Pictures()->Count() == 2; }));
    dir.Write("pics/deep/c.gif", "x");
    EXPECT_TRUE(Eventually([&] { return library.Pictures()->Count() == 3; }));
    // A rename leaves the count at 3, so the paths are looked up instead.
    std::filesystem::rename(dir.File("pics/a.jpg"), dir.File("pics/z.jpg"));
    EXPECT_TRUE(Eventually([&] { return library.Pictures()->Find(dir.File("pics/z.jpg")).has_value(); }));
    // Not polled: once the new name shows, the old one must already be gone.
    EXPECT_FALSE(library.Pictures()->Find(dir.File("pics/a.jpg")));
    // z.jpg, deep/b.png and deep/c.gif are there by now; removing the folder takes two of them and
    // leaves 1.
    std::filesystem::remove_all(dir.File("pics/deep"));
    EXPECT_TRUE(Eventually([&] { return library.Pictures()->Count() == 1; }));
}

} // namespace
} // namespace velmora

// Tests of platform/win32's Win32FolderReader and Win32FolderWatcher on
// real folders, and of the folder library over both: names in any script
// (this program runs with UTF-8 as its code page, as velmora does), the
// hidden attribute, paths longer than MAX_PATH, and changes followed as
// they happen, a folder that goes away and comes back among them.
#include "common/WideName_win32.h"
#include "platform/win32/Win32FolderReader.h"
#include "platform/win32/Win32FolderWatcher.h"
#include "sources/FolderIndex.h"
#include "sources/FolderLibrary.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <set>
#include <thread>

#include <windows.h>

namespace velmora::win32 {
namespace {

using fakes::TempDir;

// Tests the condition first and then about every 10 ms, giving up after 15 seconds. The condition
// may run many times, so it must bear being repeated; several callers wait on a watcher or move a
// folder inside it.
template <typename Condition>
bool Eventually(Condition done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// The first call only asks for the length, the second fills the string. As the input's size is
// passed, no terminator is counted. Empty input gives a length of 0 and so an empty string.
std::string Utf8(const std::wstring& wide) {
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr,
                        nullptr);
    return text;
}

// The reverse of Utf8, with the same two calls. Lengths differ between the forms: U+1F305 is four
// bytes in UTF-8 and two wide characters.
std::wstring Wide(const std::string& utf8) {
    const int length =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

// A folder of the test's own, made and filled with the wide calls, so the
// names are the system's own and not the code under test's.
class Tree {
public:
    Tree() : root_(dir_.File("pics")) { Folder(L""); }
    const std::string& Root() const { return root_; }
    // An empty relative path means the root itself, without a trailing backslash, so that the
    // result can be compared directly with the folders a watcher reports.
    std::string Path(const std::wstring& relative) const {
        return relative.empty() ? root_ : root_ + "\\" + Utf8(relative);
    }
    std::wstring WidePath(const std::wstring& relative) const {
        return relative.empty() ? Wide(root_) : Wide(root_) + L"\\" + relative;
    }
    // A failed ASSERT returns from this method only. The failure is recorded, but the calling test
    // goes on. The same holds for the other methods here that use ASSERT.
    void Folder(const std::wstring& relative) const {
        ASSERT_TRUE(CreateDirectoryW(WidePath(relative).c_str(), nullptr)) << GetLastError();
    }
    // CREATE_NEW fails if the name is taken, so a test cannot write over an earlier file without
    // noticing. The share mode of 0 keeps others from opening the file until it is closed.
    void File(const std::wstring& relative, const std::string& bytes = "x") const {
        const HANDLE file = CreateFileW(WidePath(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
    // This replaces the whole set of settable attributes rather than adding one; a folder stays a
    // folder all the same.
    void Hide(const std::wstring& relative) const {
        ASSERT_TRUE(SetFileAttributesW(WidePath(relative).c_str(), FILE_ATTRIBUTE_HIDDEN));
    }
    void Move(const std::wstring& from, const std::wstring& to) const {
        ASSERT_TRUE(MoveFileW(WidePath(from).c_str(), WidePath(to).c_str())) << GetLastError();
    }
    void Remove(const std::wstring& relative) const {
        ASSERT_TRUE(DeleteFileW(WidePath(relative).c_str())) << GetLastError();
    }

private:
    // Must stay declared before root_, whose initialiser asks it for a path.
    TempDir dir_;
    std::string root_;
};

// Opens the file by its narrow name, so a name in another script is found only while the code page
// is UTF-8. A file that cannot be opened gives an empty string, which no expected content equals.
std::string Content(const std::string& path) {
    std::string content;
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[64];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
            content.append(buffer, got);
        std::fclose(file);
    }
    return content;
}

// Keeps the index's own order, so comparing the result checks the order as well as the paths.
std::vector<std::string> All(const FolderIndex& index) {
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < index.Count(); ++i) paths.push_back(index.PathAt(i));
    return paths;
}

class Win32FolderReading : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running. The narrow file calls could not open
    // most of these names under another code page.
    void SetUp() override {
        if (GetACP() != CP_UTF8) GTEST_SKIP() << "the program's manifest did not make UTF-8 its code page";
    }
    Tree tree_;
    Win32FolderReader reader_;
};

TEST_F(Win32FolderReading, NamesInAnyScriptKindsAndTheHiddenAttribute) {
    const struct {
        std::wstring name;
        FolderItem::Kind kind;
        bool hidden;
    } cases[] = {
        {L"\u65e5\u672c\u306e\u5199\u771f.jpg", FolderItem::Kind::File, false},             // Japanese
        {L"\u0398\u03ac\u03bb\u03b1\u03c3\u03c3\u03b1.png", FolderItem::Kind::File, false}, // Greek
        {L"\u041c\u043e\u0441\u043a\u0432\u0430.gif", FolderItem::Kind::File, false},       // Cyrillic
        {L"\U0001F305 sunrise.webp", FolderItem::Kind::File, false}, // beyond the BMP: a surrogate pair
        {L"caf\u00e9.bmp", FolderItem::Kind::File, false},
        {L"secret.jpg", FolderItem::Kind::File, true},
        {L"\u00c4rger", FolderItem::Kind::Folder, false},
        {L"private", FolderItem::Kind::Folder, true},
    };
    // Each file holds its own name as UTF-8, so reading it back through the listed name proves
    // that the name leads to this very file.
    for (const auto& c : cases) {
        if (c.kind == FolderItem::Kind::Folder)
            tree_.Folder(c.name);
        else
            tree_.File(c.name, Utf8(c.name));
        if (c.hidden) tree_.Hide(c.name);
    }
    FolderContent content = reader_.Read(tree_.Root());
    ASSERT_TRUE(content.readable) << content.errorCode;
    // Hidden entries count here too: the reader lists them with their flag, and leaving them out
    // is the index's work.
    ASSERT_EQ(content.items.size(), std::size(cases));
    for (const auto& c : cases) {
        const auto item = std::find_if(content.items.begin(), content.items.end(),
                                       [&](const FolderItem& i) { return i.name == Utf8(c.name); });
        ASSERT_NE(item, content.items.end()) << Utf8(c.name);
        EXPECT_EQ(item->kind, c.kind) << item->name;
        EXPECT_EQ(item->hidden, c.hidden) << item->name;
        if (c.kind == FolderItem::Kind::File) {
            EXPECT_EQ(Content(tree_.Root() + "\\" + item->name), Utf8(c.name)) << "the name opens its file";
        }
    }
    FolderIndex index(tree_.Root());
    ASSERT_TRUE(index.ReadAll(reader_));
    // Of the eight entries two are folders and "secret.jpg" is hidden, which leaves five pictures.
    EXPECT_EQ(index.Count(), 5u) << "hidden pictures and what is below a hidden folder are left out";
}

TEST_F(Win32FolderReading, StampsTellChangesAndWhatCannotBeRead) {
    tree_.Folder(L"sub");
    const FolderContent before = reader_.Read(tree_.Root());
    ASSERT_TRUE(before.readable);
    EXPECT_NE(before.changeTime, 0);
    EXPECT_NE(before.identity, 0u);
    // Read and Stamp must agree on a folder that has not changed; otherwise a stamp compared with
    // an earlier reading would show a change that never happened.
    EXPECT_EQ(reader_.Stamp(tree_.Root()).changeTime, before.changeTime);
    EXPECT_EQ(reader_.Stamp(tree_.Root()).identity, before.identity);
    // The identity belongs to the folder, so another folder must have another one.
    EXPECT_NE(reader_.Stamp(tree_.Path(L"sub")).identity, before.identity);
    // The change time is the folder's last write, in the same clock as the
    // index's own (nanoseconds since 1970): within a minute of now.
    const auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    // 60'000'000'000 nanoseconds are 60 seconds. A time counted from another epoch or in another
    // unit would be far outside this.
    EXPECT_LT(std::llabs(now - before.changeTime), 60'000'000'000LL);

    // The system clock can move in steps of about 16 ms. Without the pause the new file could get
    // the same change time as the folder's earlier state.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    tree_.File(L"new.jpg");
    EXPECT_NE(reader_.Stamp(tree_.Root()).changeTime, before.changeTime) << "a name added moves the stamp";

    // Three ways to fail, each with its own code: the last name is missing, a folder above it is
    // missing, or the path names a file and not a folder.
    const struct {
        std::string path;
        DWORD error;
    } unreadable[] = {
        {tree_.Path(L"missing"), ERROR_FILE_NOT_FOUND},
        {tree_.Path(L"missing\\deeper"), ERROR_PATH_NOT_FOUND},
        {tree_.Path(L"new.jpg"), ERROR_DIRECTORY},
    };
    for (const auto& c : unreadable) {
        // Both calls must fail alike, with the same code and no items.
        for (const FolderContent& content : {reader_.Read(c.path), reader_.Stamp(c.path)}) {
            EXPECT_FALSE(content.readable) << c.path;
            EXPECT_EQ(static_cast<DWORD>(content.errorCode), c.error) << c.path;
            EXPECT_TRUE(content.items.empty());
        }
    }
    tree_.Folder(L"empty");
    const FolderContent empty = reader_.Read(tree_.Path(L"empty"));
    EXPECT_TRUE(empty.readable);
    EXPECT_TRUE(empty.items.empty()) << "no \".\" or \"..\"";
}

TEST_F(Win32FolderReading, FoldersDeeperThanMaxPathAreRead) {
    std::wstring deep;
    const std::wstring part = L"a folder with a long name of forty chars";
    // Each round adds 41 characters, the name's 40 and a backslash, until the path has at least
    // MAX_PATH + 40 = 300.
    while (tree_.WidePath(deep).size() < MAX_PATH + 40) {
        deep += (deep.empty() ? L"" : L"\\") + part;
        // The prefix lifts the MAX_PATH limit for the test's own calls. CreateDirectoryW makes one
        // level at a time, so each folder is made before the next one below it.
        const std::wstring path = L"\\\\?\\" + tree_.WidePath(deep);
        ASSERT_TRUE(CreateDirectoryW(path.c_str(), nullptr)) << GetLastError();
    }
    const std::wstring picture = L"\\\\?\\" + tree_.WidePath(deep + L"\\far.jpg");
    const HANDLE file = CreateFileW(picture.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    FolderIndex index(tree_.Root());
    ASSERT_TRUE(index.ReadAll(reader_));
    // The index must give the path without the long-path prefix, though it is longer than
    // MAX_PATH.
    EXPECT_EQ(All(index), std::vector<std::string>{tree_.Path(deep + L"\\far.jpg")});
    EXPECT_TRUE(reader_.Stamp(tree_.Path(deep)).readable);
    EXPECT_TRUE(reader_.Read(tree_.Path(deep)).readable);
}

TEST(WidePath, PathsOfMaxPathOrMoreGetTheLongForm) {
    const std::string part(60, 'a');
    // Five parts of 60 characters and four backslashes make 304, so each path built with this tail
    // is over the limit of 260.
    const std::string longTail = part + "\\" + part + "\\" + part + "\\" + part + "\\" + part;
    // A short path stays as it is. A long drive path gets the prefix, and on a long share path
    // "\\?\UNC\" takes the place of the two leading backslashes. A path that has the prefix does
    // not get it twice, and a relative one gets none, because the prefix works only with full
    // paths.
    const struct {
        std::string path;
        std::wstring expected;
    } cases[] = {
        {"C:\\pics\\sea.jpg", L"C:\\pics\\sea.jpg"},
        {"C:\\" + longTail, L"\\\\?\\C:\\" + std::wstring(longTail.begin(), longTail.end())},
        {"\\\\server\\share\\" + longTail,
         L"\\\\?\\UNC\\server\\share\\" + std::wstring(longTail.begin(), longTail.end())},
        {"\\\\?\\C:\\" + longTail, L"\\\\?\\C:\\" + std::wstring(longTail.begin(), longTail.end())},
        {"relative\\" + longTail, L"relative\\" + std::wstring(longTail.begin(), longTail.end())},
    };
    for (const auto& c : cases) EXPECT_EQ(WidePath(c.path), c.expected) << c.path;
}

// ------------------------------------------------------------- watching

class Win32FolderWatching : public ::testing::Test {
protected:
    // What the watcher reports until `expected` is among it (or the time
    // is up): the reports of one change may come in more than one wait.
    bool Reports(Win32FolderWatcher& watcher, const std::string& expected) {
        // Folders reported along the way that are not the expected one are dropped, so a test that
        // needs several reports from one change must collect them itself.
        return Eventually([&] {
            for (const std::string& folder : watcher.Wait(50))
                if (folder == expected) return true;
            return false;
        });
    }
    // Reads reports until 100 ms pass without one, so that a late report of an earlier change
    // cannot pass for the next.
    void Quiet(Win32FolderWatcher& watcher) {
        while (!watcher.Wait(100).empty()) {}
    }
    Tree tree_;
};

TEST_F(Win32FolderWatching, EachChangeIsReportedAsTheFolderItHappenedIn) {
    tree_.Folder(L"sub");
    tree_.File(L"sub\\old.jpg");
    tree_.File(L"shown.jpg");
    Win32FolderWatcher watcher;
    // The default reach needs a watch for each folder, so the root and "sub" are both asked for.
    ASSERT_TRUE(watcher.Watch(tree_.Root()));
    ASSERT_TRUE(watcher.Watch(tree_.Path(L"sub")));
    // The empty folder name stands for the root. The rows build on each other and must keep their
    // order: "removed" deletes the file that "added" made. A rename and a change of attributes
    // count as changes too.
    const struct {
        const char* what;
        std::function<void()> change;
        std::wstring folder;
    } cases[] = {
        {"added", [&] { tree_.File(L"sub\\new.jpg"); }, L"sub"},
        {"added, a Japanese name", [&] { tree_.File(L"\u65e5\u672c.jpg"); }, L""},
        {"renamed", [&] { tree_.Move(L"sub\\old.jpg", L"sub\\renamed.jpg"); }, L"sub"},
        {"made hidden", [&] { tree_.Hide(L"shown.jpg"); }, L""},
        {"removed", [&] { tree_.Remove(L"sub\\new.jpg"); }, L"sub"},
        {"folder added", [&] { tree_.Folder(L"more"); }, L""},
    };
    for (const auto& c : cases) {
        // Several rows expect the same folder, so what the row before left over must be read
        // first.
        Quiet(watcher);
        c.change();
        EXPECT_TRUE(Reports(watcher, tree_.Path(c.folder))) << c.what;
    }
}

TEST_F(Win32FolderWatching, WakeEndsAWaitAndClearEndsTheWatches) {
    Win32FolderWatcher watcher;
    ASSERT_TRUE(watcher.Watch(tree_.Root()));
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        watcher.Wake();
    });
    const auto started = std::chrono::steady_clock::now();
    // Wake carries no folder, so the list is empty. This is an EXPECT because an ASSERT would
    // leave the test before the join, and destroying a thread that is still joinable ends the
    // program.
    EXPECT_TRUE(watcher.Wait(60000).empty());
    waker.join();
    // A wait that merely ran out would also give an empty list, but after 60 seconds; the limit of
    // 30 tells the two apart.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << "Wake ended the wait";

    watcher.Clear();
    EXPECT_TRUE(watcher.WatchedFolders().empty());
    tree_.File(L"after.jpg");
    // The file was made after Clear, so a report here would mean that the old watch was still
    // running.
    EXPECT_TRUE(watcher.Wait(300).empty()) << "nothing is watched after Clear";
    EXPECT_TRUE(watcher.Watch(tree_.Root())) << "and it watches again";
    tree_.File(L"again.jpg");
    EXPECT_TRUE(Reports(watcher, tree_.Root()));
}

TEST_F(Win32FolderWatching, OneWatchCoversTheTreeWhereTheSystemReportsBelowIt) {
    tree_.Folder(L"sub");
    Win32FolderWatcher watcher(Win32FolderWatcher::Reach::Subtree);
    ASSERT_TRUE(watcher.Watch(tree_.Root()));
    ASSERT_TRUE(watcher.Watch(tree_.Path(L"sub")));
    // The second Watch succeeds but adds no entry, since the root's watch already reaches "sub".
    EXPECT_EQ(watcher.WatchedFolders(), std::vector<std::string>{tree_.Root()});
    // Wine reports below a tree's watch in the folders made after it began.
    tree_.Folder(L"later");
    Quiet(watcher);
    tree_.Folder(L"later\\deeper");
    Quiet(watcher);
    tree_.File(L"later\\deeper\\new.jpg");
    // The report must name the folder that holds the new file, two levels down and never asked for
    // by itself, and not the watched root.
    EXPECT_TRUE(Reports(watcher, tree_.Path(L"later\\deeper")));
}

TEST_F(Win32FolderWatching, AFolderThatGoesIsReportedAndWatchedAgainWhenItIsBack) {
    tree_.Folder(L"sub");
    TempDir elsewhere;
    // Only a path inside the second directory; nothing may exist there yet, or the move would
    // fail.
    const std::wstring away = Wide(elsewhere.File("away"));
    // Both ways of watching must behave alike. The tree is back in its place at the end of a
    // round, so the next can use it.
    for (const auto reach : {Win32FolderWatcher::Reach::EachFolder, Win32FolderWatcher::Reach::Subtree}) {
        Win32FolderWatcher watcher(reach);
        ASSERT_TRUE(watcher.Watch(tree_.Root()));
        ASSERT_TRUE(watcher.Watch(tree_.Path(L"sub")));
        ASSERT_TRUE(MoveFileW(tree_.WidePath(L"").c_str(), away.c_str())) << GetLastError();
        EXPECT_TRUE(Reports(watcher, tree_.Root())) << "gone";
        // With the root gone the watch on "sub" must end as well, since its path no longer exists.
        EXPECT_TRUE(watcher.WatchedFolders().empty());
        ASSERT_TRUE(MoveFileW(away.c_str(), tree_.WidePath(L"").c_str())) << GetLastError();
        // The test does not call Watch again: the watcher has to remember the lost folder and
        // notice its return by itself.
        EXPECT_TRUE(Reports(watcher, tree_.Root())) << "back";
        // Only the root is taken up again. "sub" is not on the list, even where each folder has
        // its own watch, so a caller that wants it must ask anew.
        EXPECT_EQ(watcher.WatchedFolders(), std::vector<std::string>{tree_.Root()});
        // The tree lives through both rounds and File refuses a name that exists, so each round
        // needs its own.
        tree_.File(reach == Win32FolderWatcher::Reach::Subtree ? L"one.jpg" : L"two.jpg");
        EXPECT_TRUE(Reports(watcher, tree_.Root())) << "followed again";
    }
}

TEST_F(Win32FolderWatching, ASubFolderRemovedByAProgramGoesAndItsFolderIsReported) {
    tree_.Folder(L"sub");
    tree_.File(L"sub\\a.jpg");
    Win32FolderWatcher watcher;
    ASSERT_TRUE(watcher.Watch(tree_.Root()));
    ASSERT_TRUE(watcher.Watch(tree_.Path(L"sub")));
    Quiet(watcher);
    // RemoveDirectoryW takes only an empty folder, so the picture has to go first.
    tree_.Remove(L"sub\\a.jpg");
    ASSERT_TRUE(RemoveDirectoryW(tree_.WidePath(L"sub").c_str())) << GetLastError();
    // A folder removed while a watch holds it is gone only once the watch
    // lets it go.
    std::set<std::string> reported;
    // Wait is called in every round and its folders are collected, because the root's report and
    // the folder's disappearance may come in different rounds.
    EXPECT_TRUE(Eventually([&] {
        for (const std::string& folder : watcher.Wait(50)) reported.insert(folder);
        return GetFileAttributesW(tree_.WidePath(L"sub").c_str()) == INVALID_FILE_ATTRIBUTES;
    }));
    // The watch on the removed folder must drop off the list while the root's stays.
    EXPECT_EQ(watcher.WatchedFolders(), std::vector<std::string>{tree_.Root()});
    // The set merges repeated reports, so a count of 1 means "at least once".
    EXPECT_EQ(reported.count(tree_.Root()), 1u) << "the folder it was in is read again";
}

// ----------------------------------------------------- the library over both

class Win32FolderLibrary : public ::testing::Test {
protected:
    // The pictures are on disk before the folder is added, so the first reading finds both and
    // each test starts from a known count of two.
    void SetUp() override {
        if (GetACP() != CP_UTF8) GTEST_SKIP() << "the program's manifest did not make UTF-8 its code page";
        tree_.File(L"a.jpg");
        tree_.Folder(L"deep");
        tree_.File(L"deep\\b.png");
        library_.Load();
        library_.StartWorker();
        ASSERT_EQ(library_.Add(tree_.Root()).result, FolderAddResult::Added);
        // Add can return before the pictures are in the index, so the tests must not begin until
        // both are there.
        ASSERT_TRUE(Eventually([&] { return library_.Pictures()->Count() == 2; }));
    }
    // Asks the library for its pictures afresh on each call, so that repeated polling sees the
    // newest index and not an old one.
    bool Holds(const std::wstring& relative) {
        return library_.Pictures()->Find(tree_.Path(relative)).has_value();
    }

    TempDir data_;
    Tree tree_;
    Win32FolderReader reader_;
    Win32FolderWatcher watcher_;
    // Declared last so that it is destroyed first: it works with the reader, the watcher and the
    // files in data_, which must all outlive it.
    FolderLibrary library_{data_.File("Velmora.folders"), data_.File("folder-index"), reader_, &watcher_};
};

// Each change is waited for before the next is made, so a failure points at one kind of change.
TEST_F(Win32FolderLibrary, PicturesAddedRenamedHiddenAndRemovedWhileRunningAreFollowed) {
    tree_.File(L"deep\\\u041c\u043e\u0441\u043a\u0432\u0430.gif");
    EXPECT_TRUE(Eventually([&] { return Holds(L"deep\\\u041c\u043e\u0441\u043a\u0432\u0430.gif"); }));
    tree_.Move(L"a.jpg", L"z.jpg");
    // Both halves are checked in the same poll: the new name has to be there and the old one gone.
    EXPECT_TRUE(Eventually([&] { return Holds(L"z.jpg") && !Holds(L"a.jpg"); }));
    tree_.Hide(L"z.jpg");
    EXPECT_TRUE(Eventually([&] { return !Holds(L"z.jpg"); }));
    tree_.Remove(L"deep\\b.png");
    // One picture is left, the one with the Cyrillic name: "z.jpg" is hidden and "b.png" is
    // deleted.
    EXPECT_TRUE(Eventually([&] { return library_.Pictures()->Count() == 1; }));
    tree_.Folder(L"new");
    // The picture may arrive before the new folder is watched, so it has to be found whether a
    // report or a reading of the folder brings it.
    tree_.File(L"new\\c.jpg");
    EXPECT_TRUE(Eventually([&] { return Holds(L"new\\c.jpg"); }));
}

TEST_F(Win32FolderLibrary, AFolderThatVanishesCountsNoneAndItsPicturesComeBackWithIt) {
    TempDir elsewhere;
    const std::wstring away = Wide(elsewhere.File("away"));
    // Wine holds a folder against renames while it is being listed, as the
    // library may be doing.
    ASSERT_TRUE(Eventually([&] {
        // Only a sharing violation is tried again. Any other error ends the loop as if it had
        // succeeded, which is why the next check looks whether the folder has really gone.
        return MoveFileW(tree_.WidePath(L"").c_str(), away.c_str()) ||
               GetLastError() != ERROR_SHARING_VIOLATION;
    }));
    ASSERT_EQ(GetFileAttributesW(tree_.WidePath(L"").c_str()), INVALID_FILE_ATTRIBUTES) << "moved away";
    // The pictures leave the index while the folder stays on the list; that entry is what lets
    // them return without another Add.
    EXPECT_TRUE(Eventually([&] { return library_.Pictures()->Count() == 0; }));
    EXPECT_EQ(library_.Folders().size(), 1u) << "the folder stays on the list";
    // Away for longer than the watcher takes to look, as an unplugged disk
    // is: back sooner, its watch never ended and the library's own check
    // finds it in a few seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(Win32FolderWatcher::kLookEveryMs * 3 / 2));
    ASSERT_TRUE(MoveFileW(away.c_str(), tree_.WidePath(L"").c_str())) << GetLastError();
    EXPECT_TRUE(Eventually([&] { return library_.Pictures()->Count() == 2; }));
    // A new picture in the subfolder shows that the tree is followed again below the root, and not
    // just read once on its return.
    tree_.File(L"deep\\after.jpg");
    EXPECT_TRUE(Eventually([&] { return Holds(L"deep\\after.jpg"); }));
}

} // namespace
} // namespace velmora::win32

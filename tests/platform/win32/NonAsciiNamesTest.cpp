// Names with letters outside ASCII (é, €) in the ANSI code page, through
// every file path of the core: the picture read and converted, the bitmap
// written beside it, the list, the atomic replacement and the installer's
// copy; and a folder's picture whose name the code page cannot hold. The
// names the system then holds are checked in UTF-16.
#include "codecs/BmpCodec.h"
#include "codecs/PictureReader.h"
#include "common/AtomicFile.h"
#include "common/FileOps.h"
#include "platform/win32/Win32Dialogs.h"
#include "platform/win32/Win32FolderReader.h"
#include "rotation/ImageList.h"
#include "setup/FileCopy.h"
#include "sources/FolderIndex.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tests/platform/win32/Win32TestSupport.h"
#include "tests/rotation/ToldNotices.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <set>

namespace velmora::win32 {
namespace {

using testing::AnsiName;
using testing::Utf16;

// Each test works in a fresh folder whose own name holds é and €, so every path passed to the core
// carries those letters in the directory as well as in the file name. Paths reach the code under
// test as ANSI strings built by Ansi, while Listed asks the system for the same folder in UTF-16.
// A conversion that goes wrong therefore shows up as a differing name even when reading and
// writing agree with each other. SetUp must have filled root_ before any helper is used, and where
// the code page lacks the letters it skips the test.
class NonAsciiNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // AnsiName gives no value when the code page cannot hold the text. Skipping here also
        // keeps the test body from running, so root_ is not used while empty.
        const std::optional<std::string> folder = AnsiName(L"Bilder \u00e9\u20ac");
        if (!folder) GTEST_SKIP() << "the ANSI code page (" << GetACP() << ") has no \u00e9 or \u20ac";
        // root_ ends with the folder's name and no backslash, which is why Ansi and Listed put in
        // their own.
        root_ = dir_.File("") + *folder;
        ASSERT_TRUE(CreateDirectoryW(Utf16(root_).c_str(), nullptr));
    }
    // `name` (UTF-16) inside the folder, in the ANSI code page.
    std::string Ansi(const std::wstring& name) { return root_ + "\\" + *AnsiName(name); }
    // The names in the folder, as the system holds them.
    std::set<std::wstring> Listed() {
        std::set<std::wstring> names;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((Utf16(root_) + L"\\*").c_str(), &found);
        // A failed search returns an empty set, which then fails the comparison in the calling
        // test.
        if (search == INVALID_HANDLE_VALUE) return names;
        // FindFirstFileW has already filled in the first name, so it is handled before the next
        // one is asked for.
        do {
            const std::wstring name = found.cFileName;
            if (name != L"." && name != L"..") names.insert(name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return names;
    }
    std::string Content(const std::string& path) {
        std::string content;
        // A failed read is recorded without stopping, since a fatal assertion cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(ReadWholeFile(path, content)) << path;
        return content;
    }

    fakes::TempDir dir_;
    std::string root_;
};

TEST_F(NonAsciiNamesTest, APictureIsReadAndItsBitmapWrittenBesideItUnderTheRightName) {
    // Four colours of three bytes each: red, green, blue and white. The 2 by 2 picture uses each
    // index from 0 to 3 once.
    const fixtures::Palette palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    const std::string gif = fixtures::MakeSimpleGif(2, 2, palette, {0, 1, 2, 3});
    const std::string source = Ansi(L"caf\u00e9 \u20ac.gif");
    ASSERT_TRUE(ReplaceFileAtomically(source, gif));
    // The whole set is compared, so a temporary file left by the replacement would fail here just
    // as a mangled name would.
    EXPECT_EQ(Listed(), (std::set<std::wstring>{L"caf\u00e9 \u20ac.gif"}));

    const PictureRead read = ReadPicture(source);
    ASSERT_TRUE(read.Succeeded()) << read.notices.size();
    const CodecStatus written =
        BmpCodec().Write(source + ".bmp", read.image.pixels.get(), read.image.width, read.image.height);
    EXPECT_TRUE(written.IsOk()) << written.Text();
    EXPECT_EQ(Listed(), (std::set<std::wstring>{L"caf\u00e9 \u20ac.gif", L"caf\u00e9 \u20ac.gif.bmp"}));

    // Reading the bitmap back shows that the reader and the writer turn the same string into the
    // same file.
    const PictureRead again = ReadPicture(source + ".bmp");
    ASSERT_TRUE(again.Succeeded());
    EXPECT_EQ(again.image.width, 2);
    EXPECT_EQ(again.image.height, 2);
    EXPECT_TRUE(FileExists(source + ".bmp"));
}

TEST_F(NonAsciiNamesTest, TheListHoldsAndReturnsTheNameAndIsReplacedInPlace) {
    fakes::FakeServices fake;
    Win32Errors errors;
    // The services keep a pointer to this local object, so it has to stay alive through the list
    // calls below.
    fake.services.errors = &errors;
    ListState list;
    fakes::ToldNotices told;
    list.listPath = Ansi(L"\u00e9\u20ac.LST");
    CreateListFileIfMissing(list);
    const std::string picture = Ansi(L"d\u00e9j\u00e0 \u20ac.bmp");
    ASSERT_EQ(told(AppendListEntry(list, picture, fake)), AppendResult::Added);
    ASSERT_EQ(told(AppendListEntry(list, "C:\\b.bmp", fake)), AppendResult::Added);
    EXPECT_EQ(LoadListFile(list), (std::vector<std::string>{picture, "C:\\b.bmp"}));
    // Saving replaces the whole content: the second entry, C:\b.bmp, is gone afterwards.
    ASSERT_TRUE(SaveListFile(list, {picture}, fake).value);
    EXPECT_EQ(Content(list.listPath), picture + "\r\n");
    // Entries count from 1, and the text comes back with a bare line feed although the file ends
    // its lines with a carriage return and a line feed.
    EXPECT_EQ(told(ReadListEntry(list, 1, fake)), picture + "\n");
    // Only the list itself: nothing written beside it under a mangled name.
    EXPECT_EQ(Listed(), (std::set<std::wstring>{L"\u00e9\u20ac.LST"}));
}

TEST_F(NonAsciiNamesTest, FilesAreReplacedAndCopiedUnderTheirNames) {
    const std::string first = Ansi(L"r\u00e9sum\u00e9 \u20ac.txt");
    ASSERT_TRUE(ReplaceFileAtomically(first, "one"));
    // The first call creates the file and this one meets an existing target, so both cases run
    // with the same name.
    ASSERT_TRUE(ReplaceFileAtomically(first, "two"));
    EXPECT_EQ(Content(first), "two");

    const std::string copy = Ansi(L"copi\u00e9 \u20ac.exe");
    ASSERT_TRUE(CopyFileReplacing(first, copy));
    // The source changes between the two copies; otherwise a second copy that left the old "two"
    // in place would go unnoticed.
    ASSERT_TRUE(ReplaceFileAtomically(first, "three"));
    ASSERT_TRUE(CopyFileReplacing(first, copy));
    EXPECT_EQ(Content(copy), "three");
    EXPECT_EQ(KindOfFile(copy), FileKind::Regular);
    EXPECT_EQ(Listed(), (std::set<std::wstring>{L"r\u00e9sum\u00e9 \u20ac.txt", L"copi\u00e9 \u20ac.exe"}));

    ASSERT_TRUE(RemoveFile(copy));
    EXPECT_EQ(Listed(), (std::set<std::wstring>{L"r\u00e9sum\u00e9 \u20ac.txt"}));
}

TEST_F(NonAsciiNamesTest, AFolderPictureNamedBeyondTheCodePageIsReadByItsShortName) {
    const std::wstring japanese = L"\u65e5\u672c\u306e\u5199\u771f.jpg";
    // A UTF-8 or Japanese code page can hold this name, and then there is no unrepresentable name
    // to test.
    if (AnsiName(japanese)) GTEST_SKIP() << "the ANSI code page (" << GetACP() << ") holds Japanese";
    const std::wstring full = Utf16(root_) + L"\\" + japanese;
    // The file is created through the wide call because no ANSI path can spell its name. It is
    // opened without sharing, so the handle must be closed before the picture can be read below.
    const HANDLE file = CreateFileW(full.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "photo", 5, &written, nullptr);
    CloseHandle(file);
    ASSERT_TRUE(ReplaceFileAtomically(Ansi(L"caf\u00e9.png"), "png"));

    Win32FolderReader reader;
    FolderIndex index(root_);
    ASSERT_TRUE(index.ReadAll(reader));
    ASSERT_EQ(index.Count(), 2u) << "neither picture is lost";
    std::set<std::string> contents;
    // Each file has its own content and the set drops duplicates, so two paths that opened the
    // same file would leave one element instead of two.
    for (std::size_t i = 0; i < index.Count(); ++i) contents.insert(Content(index.PathAt(i)));
    EXPECT_EQ(contents, (std::set<std::string>{"photo", "png"})) << "each name opens its own file";
}

} // namespace
} // namespace velmora::win32

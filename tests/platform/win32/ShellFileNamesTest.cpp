#include "platform/win32/ShellFileNames.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace velmora::win32 {
namespace {

// A drop as the shell hands it to a window: DROPFILES followed by the
// names in UTF-16, each ending with a zero, and a closing zero.
HDROP MakeDrop(const std::vector<std::wstring>& names) {
    std::size_t characters = 1;
    for (const std::wstring& name : names) characters += name.size() + 1;
    HGLOBAL memory =
        GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + characters * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* text = reinterpret_cast<wchar_t*>(reinterpret_cast<char*>(header) + sizeof(DROPFILES));
    for (const std::wstring& name : names) {
        std::memcpy(text, name.c_str(), (name.size() + 1) * sizeof(wchar_t));
        text += name.size() + 1;
    }
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

// The program runs in UTF-8 (its manifest); names of Japanese, Greek,
// Cyrillic and emoji letters arrive whole, also where their UTF-8 form is
// longer than the 259 bytes of a path buffer.
TEST(ShellFileNamesTest, DroppedNamesArriveWholeInTheProgramsCodePage) {
    ASSERT_EQ(GetACP(), static_cast<UINT>(CP_UTF8)) << "the test program carries the UTF-8 manifest";
    std::wstring longFolder = L"C:\\";
    for (int i = 0; i < 100; ++i) longFolder += L"\u65e5"; // 日: 3 bytes in UTF-8
    const std::vector<std::wstring> names{
        longFolder + L"\\\u5199\u771f.jpg",                   // 写真.jpg
        L"C:\\\u0395\u03bb\u03bb\u03ac\u03b4\u03b1\\sea.gif", // Ελλάδα
        L"C:\\\u041a\u0438\u0435\u0432\\\U0001F600.bmp",      // Киев\😀.bmp
    };
    HDROP drop = MakeDrop(names);
    const std::string first = DroppedFileName(drop, 0);
    EXPECT_GT(first.size(), 300u);
    std::string expected = "C:\\";
    for (int i = 0; i < 100; ++i) expected += "\xe6\x97\xa5";
    EXPECT_EQ(first, expected + "\\\xe5\x86\x99\xe7\x9c\x9f.jpg");
    EXPECT_EQ(DroppedFileName(drop, 1), "C:\\\xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce\xb1\\sea.gif");
    EXPECT_EQ(DroppedFileName(drop, 2), "C:\\\xd0\x9a\xd0\xb8\xd0\xb5\xd0\xb2\\\xf0\x9f\x98\x80.bmp");
    EXPECT_EQ(DroppedFileName(drop, 3), "");
    GlobalFree(drop);
}

} // namespace
} // namespace velmora::win32

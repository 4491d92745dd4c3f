// A list box grows its horizontal scroll range with its longest line, so a
// line wider than the box scrolls instead of being cut.
#include "platform/win32/ListBoxExtent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora::win32 {
namespace {

// Holds a real list box; the helpers read its state back from the window itself.
class ListBoxExtentTest : public ::testing::Test {
protected:
    void SetUp() override {
        list_ = CreateWindowExA(
            0, "LISTBOX", "",
            WS_POPUP | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT, 0, 0, 200,
            120, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(list_, nullptr);
        // Set before the first Add, since a line's width in pixels depends on the font.
        SendMessageA(list_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    }
    void TearDown() override { DestroyWindow(list_); }

    // A list box does not derive its horizontal extent from the strings it gets, so widening the
    // extent is a second step after the add.
    void Add(const std::string& line) {
        SendMessageA(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        WidenListExtentFor(list_, line);
    }
    int Extent() const { return static_cast<int>(SendMessageA(list_, LB_GETHORIZONTALEXTENT, 0, 0)); }
    int ClientWidth() const {
        RECT client{};
        GetClientRect(list_, &client);
        return client.right;
    }
    // The box is created with WS_HSCROLL, yet short lines must read false here: the system drops
    // the style bit while the bar is hidden.
    bool ScrollBarShown() const { return (GetWindowLongA(list_, GWL_STYLE) & WS_HSCROLL) != 0; }

    HWND list_ = nullptr;
};

const std::string kShort = "A:\\";
const std::string kDriveLine = "C:\\ Type=Fixed Label=System Free Space=76987797504 bytes";

TEST_F(ListBoxExtentTest, ShortLinesNeedNoScrollBar) {
    Add(kShort);
    EXPECT_EQ(Extent(), ListLineWidth(list_, kShort));
    EXPECT_LT(Extent(), ClientWidth());
    EXPECT_FALSE(ScrollBarShown());
}

TEST_F(ListBoxExtentTest, TheLongestLineSetsTheRangeAndShowsTheScrollBar) {
    // The longest line goes in the middle, so the last add would expose an extent that is
    // overwritten instead of kept at its maximum.
    for (const std::string& line : {kShort, kDriveLine, std::string("D:\\ Type=Removable")}) Add(line);
    const int longest = ListLineWidth(list_, kDriveLine);
    EXPECT_GT(longest, ClientWidth()) << "the line must be wider than the box for this test";
    EXPECT_EQ(Extent(), longest) << "a later, shorter line keeps the range";
    EXPECT_TRUE(ScrollBarShown());

    // Scrolled fully right, the line's end is in view: the range covers it.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    ASSERT_TRUE(GetScrollInfo(list_, SB_HORZ, &info));
    // nMax is the last position, not a count: over a range from 0, a 300 pixel line needs an nMax
    // of at least 299.
    EXPECT_GE(info.nMax + 1, longest);
}

} // namespace
} // namespace velmora::win32

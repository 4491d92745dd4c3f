#include "platform/win32/ListBoxExtent.h"

namespace velmora::win32 {
namespace {

// The list box draws an item's text a few pixels in from its left edge;
// the same again on the right keeps the last character clear of the edge.
constexpr int kItemTextMargin = 3;

} // namespace

std::string ListLineText(HWND list, int index) {
    const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length == LB_ERR) return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    const LRESULT copied =
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(copied == LB_ERR ? 0 : static_cast<std::size_t>(copied));
    return text;
}

int ListLineWidth(HWND list, const std::string& line) {
    HDC dc = GetDC(list);
    if (dc == nullptr) return 0;
    HGDIOBJ former = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(list, WM_GETFONT, 0, 0)));
    SIZE size{};
    GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size);
    SelectObject(dc, former);
    ReleaseDC(list, dc);
    return size.cx + 2 * kItemTextMargin;
}

void WidenListExtentFor(HWND list, const std::string& line) {
    const int width = ListLineWidth(list, line);
    const auto extent = static_cast<int>(SendMessageA(list, LB_GETHORIZONTALEXTENT, 0, 0));
    if (width > extent) SendMessageA(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(width), 0);
}

} // namespace velmora::win32

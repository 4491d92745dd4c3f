// A list box's lines: the text of one, and the horizontal scroll range kept
// wide enough for the longest, so that a line wider than the box scrolls
// instead of being cut.
#pragma once

#include <windows.h>

#include <string>

namespace velmora::win32 {

// The text of `list`'s line `index`; empty when there is no such line.
std::string ListLineText(HWND list, int index);

// The width in pixels `line` takes in `list`'s font, with the margin the
// list box leaves on either side of an item's text.
int ListLineWidth(HWND list, const std::string& line);

// Widens `list`'s horizontal extent (LB_SETHORIZONTALEXTENT) to `line`'s
// width when that is wider than the extent so far. The list box shows its
// horizontal scroll bar (WS_HSCROLL) once the extent passes its width.
void WidenListExtentFor(HWND list, const std::string& line);

} // namespace velmora::win32

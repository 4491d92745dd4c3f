#include "frontend/win32-velmora/DialogColours.h"

#include "uidata/Resources.h"

#include <map>

namespace velmora::win32 {
namespace {

COLORREF ToColorRef(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

// One solid brush per colour for the whole run: the dialogs ask for the same
// few colours again and again, so nothing is replaced or freed per request.
HBRUSH BrushFor(Rgb colour) {
    static std::map<COLORREF, HBRUSH> brushes;
    HBRUSH& brush = brushes[ToColorRef(colour)];
    if (brush == nullptr) brush = CreateSolidBrush(ToColorRef(colour));
    return brush;
}

} // namespace

bool IsCtlColorMessage(UINT message) { return message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC; }

HBRUSH CtlColorBrush(UINT message, HDC dc) {
    const auto kind = static_cast<CtlColorKind>(message - WM_CTLCOLORMSGBOX);
    const CtlColors colours = CtlColorFor(kind);
    if (colours.systemDefault) return nullptr;
    if (colours.transparentText) SetBkMode(dc, TRANSPARENT);
    if (colours.setsTextColour) SetTextColor(dc, ToColorRef(colours.text));
    return BrushFor(colours.background);
}

} // namespace velmora::win32

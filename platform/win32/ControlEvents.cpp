/*
 * Translates a notification code by first finding the control's kind in the dialog template and
 * then reading the code among the codes of that kind.
 */
#include "platform/win32/ControlEvents.h"

#include <windows.h>

namespace velmora::win32 {

ControlEvent EventOf(const DialogTemplate& dialog, int id, unsigned notification) {
    // An id the template does not hold keeps this kind.
    ControlKind kind = ControlKind::PushButton;
    for (const ControlTemplate& control : dialog.controls)
        if (control.id == id) kind = control.kind;
    switch (kind) {
    case ControlKind::ListBox:
        // The number 1 is LBN_SELCHANGE here but BN_PAINT for a button, where it ends as Other.
        if (notification == LBN_DBLCLK) return ControlEvent::DoubleClicked;
        if (notification == LBN_SELCHANGE) return ControlEvent::SelectionChanged;
        return ControlEvent::Other;
    case ControlKind::EditBox:
        return notification == EN_CHANGE ? ControlEvent::TextChanged : ControlEvent::Other;
    default:
        if (notification == BN_CLICKED) return ControlEvent::Clicked;
        if (notification == BN_DBLCLK) return ControlEvent::DoubleClicked;
        return ControlEvent::Other;
    }
}

} // namespace velmora::win32

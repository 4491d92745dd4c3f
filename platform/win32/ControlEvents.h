// A dialog control's WM_COMMAND notification as the dialogs' logic takes it.
#pragma once

#include "uidata/ControlEvent.h"
#include "uidata/DialogTemplate.h"

namespace velmora::win32 {

// What the notification code of control `id` means; the codes overlap
// between control classes, so the template's kind of that control decides.
// Enter and Esc come from no control and count as push buttons.
ControlEvent EventOf(const DialogTemplate& dialog, int id, unsigned notification);

} // namespace velmora::win32

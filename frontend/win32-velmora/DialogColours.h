// The colours of velmora's dialogs on Win32: the answer to a WM_CTLCOLOR...
// message from the colour rule of uidata (white ground, blue static text
// drawn transparently, the system's colours for the rest).
#pragma once

#include <windows.h>

namespace velmora::win32 {

// True for the WM_CTLCOLORMSGBOX ... WM_CTLCOLORSTATIC messages.
bool IsCtlColorMessage(UINT message);

// Prepares `dc` and returns the brush for the control's background, or null
// to let the dialog manager use the system's colours.
HBRUSH CtlColorBrush(UINT message, HDC dc);

} // namespace velmora::win32

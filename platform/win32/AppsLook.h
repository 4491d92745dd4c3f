// The look Windows 10 and later give applications: the DWORD
// AppsUseLightTheme in the current user's key
// Software\Microsoft\Windows\CurrentVersion\Themes\Personalize, 0 for
// dark; any other value, or none (older Windows, Wine), is light. Windows
// announces its changes with a WM_SETTINGCHANGE naming "ImmersiveColorSet".
#pragma once

#include "common/Platform.h"

#include <windows.h>

namespace velmora::win32 {

class AppsLook final : public LookSource {
public:
    Look Current() override;
};

// Whether a WM_SETTINGCHANGE whose lParam is `lParam` may have changed the
// look, as an ANSI window receives it (the name as a narrow text).
bool NamesLookChange(LPARAM lParam);

} // namespace velmora::win32

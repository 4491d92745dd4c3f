// Message boxes and the last system error on the Win32 API.
#pragma once

#include "common/Platform.h"

#include <windows.h>

namespace velmora::win32 {

// MessageBoxA, owned by the window given with SetOwner (none at first: the
// box then has no owner, as before the main window exists).
class Win32MessageBoxes final : public MessageBoxes {
public:
    void SetOwner(HWND owner) { owner_ = owner; }
    MessageAnswer Show(const std::string& text, const std::string& caption, MessageButtons buttons,
                       MessageIcon icon) override;

private:
    HWND owner_ = nullptr;
};

// The MessageBoxA style for a button set and an icon.
UINT MessageBoxStyle(MessageButtons buttons, MessageIcon icon);

// GetLastError, and the system's text for a code from FormatMessageA in the
// user's default language, as the system words it (with its closing line
// break); empty when the system has no text for the code.
class Win32Errors final : public SystemErrors {
public:
    int LastErrorCode() override;
    std::string ErrorText(int code) override;
};

} // namespace velmora::win32

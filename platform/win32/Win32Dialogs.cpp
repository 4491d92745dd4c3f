/*
 * Turns the program's button and icon choices into a MessageBoxA style and the button pressed back
 * into an answer, and reads system errors as a number and as text. The owner window is the only
 * state kept between calls.
 */
#include "platform/win32/Win32Dialogs.h"

namespace velmora::win32 {

UINT MessageBoxStyle(MessageButtons buttons, MessageIcon icon) {
    // MB_OK is also the result for a button value that no case names.
    UINT style = MB_OK;
    switch (buttons) {
    case MessageButtons::Ok:
        style = MB_OK;
        break;
    case MessageButtons::OkCancel:
        style = MB_OKCANCEL;
        break;
    case MessageButtons::YesNo:
        style = MB_YESNO;
        break;
    }
    switch (icon) {
    case MessageIcon::None:
        break;
    case MessageIcon::Information:
        style |= MB_ICONINFORMATION;
        break;
    case MessageIcon::Exclamation:
        style |= MB_ICONEXCLAMATION;
        break;
    case MessageIcon::Error:
        style |= MB_ICONERROR;
        break;
    case MessageIcon::Question:
        style |= MB_ICONQUESTION;
        break;
    }
    return style;
}

MessageAnswer Win32MessageBoxes::Show(const std::string& text, const std::string& caption,
                                      MessageButtons buttons, MessageIcon icon) {
    switch (MessageBoxA(owner_, text.c_str(), caption.c_str(), MessageBoxStyle(buttons, icon))) {
    case IDYES:
        return MessageAnswer::Yes;
    case IDNO:
        return MessageAnswer::No;
    case IDCANCEL:
        return MessageAnswer::Cancel;
    // IDOK ends here, as does the 0 that MessageBoxA returns when it cannot show the box.
    default:
        return MessageAnswer::Ok;
    }
}

// Ask right after the failed call, since later system calls may replace the code.
int Win32Errors::LastErrorCode() { return static_cast<int>(GetLastError()); }

std::string Win32Errors::ErrorText(int code) {
    char* text = nullptr;
    // The system allocates the buffer and stores its address in text, hence the cast; it is freed
    // once copied.
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&text),
        0, nullptr);
    std::string result = length > 0 && text != nullptr ? std::string(text, length) : std::string();
    if (text != nullptr) LocalFree(text);
    return result;
}

} // namespace velmora::win32

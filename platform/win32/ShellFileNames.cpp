#include "platform/win32/ShellFileNames.h"

#include "common/WideName_win32.h"

#include <commdlg.h>

#include <vector>

namespace velmora::win32 {

std::string DroppedFileName(HDROP drop, UINT index) {
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    if (length == 0) return std::string();
    std::wstring name(length + 1, L'\0');
    const UINT copied = DragQueryFileW(drop, index, name.data(), length + 1);
    name.resize(copied);
    return NarrowName(name);
}

std::optional<std::string> AskFileToOpen(HWND owner, const std::string& title, const std::string& filter) {
    // The longest name the system takes at all (the \\?\ form).
    constexpr DWORD kLongestName = 32768;
    std::vector<wchar_t> name(kLongestName, L'\0');
    const std::wstring wideFilter = WideName(filter); // keeps the zeros between the texts
    const std::wstring wideTitle = WideName(title);
    OPENFILENAMEW request{};
    request.lStructSize = sizeof request;
    request.hwndOwner = owner;
    request.lpstrFilter = wideFilter.c_str();
    request.nFilterIndex = 1;
    request.lpstrFile = name.data();
    request.nMaxFile = kLongestName;
    request.lpstrTitle = wideTitle.c_str();
    request.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_EXPLORER;
    if (!GetOpenFileNameW(&request)) return std::nullopt;
    return NarrowName(name.data());
}

} // namespace velmora::win32

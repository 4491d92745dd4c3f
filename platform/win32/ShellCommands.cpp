#include "platform/win32/ShellCommands.h"

#include <objbase.h>
#include <shlobj.h>
#include <shellapi.h>

namespace velmora::win32 {

bool ShellCommands::Execute(const std::string& file, const std::string& parameters,
                            const std::string& directory) {
    SHELLEXECUTEINFOA request = {};
    request.cbSize = sizeof request;
    request.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    request.hwnd = owner_;
    request.lpVerb = "Open";
    request.lpFile = file.c_str();
    request.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
    request.lpDirectory = directory.empty() ? nullptr : directory.c_str();
    request.nShow = SW_SHOWNORMAL;
    if (!ShellExecuteExA(&request)) {
        // Some shells fail without leaving a reason; the code they return
        // in hInstApp then stands in for it.
        if (GetLastError() == ERROR_SUCCESS) {
            const auto code = reinterpret_cast<INT_PTR>(request.hInstApp);
            SetLastError(code > 0 && code <= 32 ? static_cast<DWORD>(code) : ERROR_FILE_NOT_FOUND);
        }
        return false;
    }
    // The started program is not waited for.
    if (request.hProcess != nullptr) CloseHandle(request.hProcess);
    return true;
}

bool ShellCommands::OpenDocument(const std::string& file, const std::string& directory) {
    return Execute(file, std::string(), directory);
}

bool ShellCommands::EditText(const std::string& file) {
    const std::optional<std::string> argument = QuotedArgument(file);
    if (!argument) {
        SetLastError(ERROR_INVALID_NAME);
        return false;
    }
    return Execute("notepad", *argument, std::string());
}

bool ShellCommands::StartProgram(const std::string& program, const std::string& directory) {
    return Execute(program, std::string(), directory);
}

std::optional<std::string> QuotedArgument(const std::string& argument) {
    for (const char c : argument)
        if (c == '"' || (static_cast<unsigned char>(c) < 0x20)) return std::nullopt;
    // A closing backslash would escape the closing quote: double it.
    std::string quoted = "\"" + argument;
    if (!argument.empty() && argument.back() == '\\') quoted += '\\';
    return quoted + "\"";
}

HRESULT SaveShellLink(const std::string& target, const std::string& linkPath,
                      const std::string& workingDirectory, const std::string& description) {
    IShellLinkA* link = nullptr;
    HRESULT result = CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                      reinterpret_cast<void**>(&link));
    if (FAILED(result)) return result;
    link->SetPath(target.c_str());
    link->SetDescription(description.c_str());
    link->SetWorkingDirectory(workingDirectory.c_str());

    IPersistFile* file = nullptr;
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    if (FAILED(result)) {
        link->Release();
        return result;
    }
    wchar_t widePath[MAX_PATH] = {};
    if (MultiByteToWideChar(CP_ACP, 0, linkPath.c_str(), -1, widePath, MAX_PATH) == 0) {
        // A path that does not fit the buffer is refused, not cut short.
        result = HRESULT_FROM_WIN32(GetLastError());
    } else {
        result = file->Save(widePath, TRUE);
    }
    file->Release();
    link->Release();
    return result;
}

bool ShellLinkFiles::Create(const std::string& target, const std::string& linkPath,
                            const std::string& workingDirectory, const std::string& description) {
    const HRESULT result = SaveShellLink(target, linkPath, workingDirectory, description);
    if (SUCCEEDED(result)) return true;
    SetLastError(HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result)
                                                            : static_cast<DWORD>(result));
    return false;
}

} // namespace velmora::win32

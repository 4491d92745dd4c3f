// The shell on Windows: documents and programs opened through
// ShellExecuteExA, shell links through the shell's link object.
#pragma once

#include "common/Platform.h"

#include <windows.h>

namespace velmora::win32 {

// Opens documents and starts programs through the shell, owned by the
// window given with SetOwner. A failure is not shown by the shell
// (SEE_MASK_FLAG_NO_UI): the call fails with the reason as the last error,
// which the caller reports in its own box.
class ShellCommands final : public Shell {
public:
    void SetOwner(HWND owner) { owner_ = owner; }
    bool OpenDocument(const std::string& file, const std::string& directory) override;
    // notepad with the file as its one (quoted) argument.
    bool EditText(const std::string& file) override;
    bool StartProgram(const std::string& program, const std::string& directory) override;

private:
    bool Execute(const std::string& file, const std::string& parameters, const std::string& directory);

    HWND owner_ = nullptr;
};

// `argument` quoted for a Windows command line so that it reaches the
// program as one argument whatever blanks it holds; nullopt for a text that
// no file name can hold (a quote or a control character).
std::optional<std::string> QuotedArgument(const std::string& argument);

// Saves .lnk files through CoCreateInstance(CLSID_ShellLink) with
// IShellLinkA and IPersistFile. The calling thread must have initialised
// COM. A failure leaves its result code as the last error (a system error
// code when the result carries one), which FormatMessage names.
class ShellLinkFiles final : public ShellLinks {
public:
    bool Create(const std::string& target, const std::string& linkPath, const std::string& workingDirectory,
                const std::string& description) override;
};

} // namespace velmora::win32

// Shell links saved through IShellLinkA and read back, and the shell's
// start requests, which fail with a reason instead of the shell's own box.
#include "platform/win32/ShellCommands.h"
#include "platform/win32/Win32Dialogs.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>

namespace velmora::win32 {
namespace {

// COM is started before and ended after each test built on this fixture, because shell link
// objects cannot be created without it. Links made by ShellLinkFiles are read back by LoadLink
// through the shell's own object, so the check does not rely on the code that wrote them. The
// start and edit requests are checked mostly through their failures: each returns false and leaves
// its reason as the thread's last error, which must be read before another system call can change
// it.
class ComTest : public ::testing::Test {
protected:
    // An S_FALSE result, meaning COM was already started on this thread, also passes and still
    // needs its matching CoUninitialize.
    void SetUp() override { ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr))); }
    void TearDown() override { CoUninitialize(); }
};

// Holds copies of the texts, so it stays valid after the link object is released.
struct LinkContent {
    std::string target;
    std::string workingDirectory;
    std::string description;
    std::string arguments;
};

// Loads the .lnk at `path` through the shell's own link object.
std::optional<LinkContent> LoadLink(const std::string& path) {
    IShellLinkA* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(&link))))
        return std::nullopt;
    IPersistFile* file = nullptr;
    // Stays empty unless the file loads, so a link that cannot be read is told apart from one with
    // empty fields.
    std::optional<LinkContent> content;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
        wchar_t wide[MAX_PATH] = {};
        // IPersistFile takes only UTF-16 paths. The length of -1 makes the conversion include the
        // terminating zero.
        MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
        if (SUCCEEDED(file->Load(wide, STGM_READ))) {
            // One buffer serves all four calls, so each text is copied out before the next call
            // overwrites it.
            char text[MAX_PATH] = {};
            LinkContent loaded;
            // SLGP_RAWPATH asks for the path as stored, with any environment variables left
            // unexpanded.
            link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH);
            loaded.target = text;
            link->GetWorkingDirectory(text, MAX_PATH);
            loaded.workingDirectory = text;
            link->GetDescription(text, MAX_PATH);
            loaded.description = text;
            link->GetArguments(text, MAX_PATH);
            loaded.arguments = text;
            content = loaded;
        }
        // Both interfaces hold a reference of their own, so each needs its own Release.
        file->Release();
    }
    link->Release();
    return content;
}

using ShellLinkFilesTest = ComTest;

TEST_F(ShellLinkFilesTest, ALinkIsSavedAndReadsBackWithTargetFolderAndDescription) {
    fakes::TempDir dir;
    dir.Write("app\\velmora.exe", "MZ");
    const std::string target = dir.File("app\\velmora.exe");
    // The trailing backslash is part of the expected working directory and must come back
    // unchanged.
    const std::string folder = dir.File("app") + "\\";
    ShellLinkFiles links;
    ASSERT_TRUE(links.Create(target, dir.File("velmora.lnk"), folder, "Velmora 3.0 shortcut"));

    const std::optional<LinkContent> loaded = LoadLink(dir.File("velmora.lnk"));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->target, target);
    EXPECT_EQ(loaded->workingDirectory, folder);
    EXPECT_EQ(loaded->description, "Velmora 3.0 shortcut");
    // Create is given no arguments, so the link must hold none.
    EXPECT_EQ(loaded->arguments, "");
}

TEST_F(ShellLinkFilesTest, ALinkThatCannotBeSavedLeavesItsReasonAndNoFile) {
    fakes::TempDir dir;
    ShellLinkFiles links;
    const std::string linkPath = dir.File("missing folder\\velmora.lnk");
    // Clearing the last error first means that a value other than zero afterwards was set during
    // Create.
    SetLastError(0);
    EXPECT_FALSE(links.Create("C:\\v\\velmora.exe", linkPath, "C:\\v\\", "a shortcut"));
    EXPECT_NE(GetLastError(), 0u) << "the reason is left as the last error";
    // Checked after GetLastError, since this call sets a last error of its own.
    EXPECT_EQ(GetFileAttributesA(linkPath.c_str()), INVALID_FILE_ATTRIBUTES);
}

// Uses no fixture on purpose: COM must not be running on this thread, which holds as long as the
// other tests end what they start.
TEST(ShellLinkFilesWithoutComTest, LeavesTheComResultAsTheLastErrorWhenComIsNotInitialised) {
    ShellLinkFiles links;
    SetLastError(0);
    EXPECT_FALSE(links.Create("C:\\v\\velmora.exe", "C:\\x.lnk", "C:\\v\\", "a shortcut"));
    // The last error carries the whole COM result here, not a plain Win32 code.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(CO_E_NOTINITIALIZED));
}

using ShellCommandsTest = ComTest;

TEST_F(ShellCommandsTest, AMissingFileFailsWithTheReasonLeftAsTheLastError) {
    fakes::TempDir dir;
    ShellCommands shell;
    Win32Errors errors;
    struct Request {
        const char* what;
        // A plain function pointer is enough because the lambdas below capture nothing; it lets
        // one loop check both requests.
        bool (*run)(ShellCommands&, const std::string&, const std::string&);
    };
    const Request requests[] = {
        {"open",
         [](ShellCommands& s, const std::string& f, const std::string& d) { return s.OpenDocument(f, d); }},
        {"start",
         [](ShellCommands& s, const std::string& f, const std::string& d) { return s.StartProgram(f, d); }},
    };
    for (const Request& request : requests) {
        SetLastError(ERROR_SUCCESS);
        // The directory exists but vmindex.htm was never written there, so only the file is
        // missing.
        EXPECT_FALSE(request.run(shell, dir.File("vmindex.htm"), dir.Path().string())) << request.what;
        const int code = errors.LastErrorCode();
        EXPECT_NE(code, ERROR_SUCCESS) << request.what;
        // The code must also be one that Win32Errors can put into words, since an empty text would
        // tell the user nothing.
        EXPECT_FALSE(errors.ErrorText(code).empty()) << request.what << " " << code;
    }
}

TEST_F(ShellCommandsTest, StartsAProgramFoundInItsDirectory) {
    // The shell looks for a bare program name in the directory given.
    char system[MAX_PATH];
    ASSERT_GT(GetSystemDirectoryA(system, sizeof system), 0u);
    ShellCommands shell;
    // hostname.exe prints the computer's name and exits, so no window or process is left behind.
    EXPECT_TRUE(shell.StartProgram("hostname.exe", system));
}

TEST(QuotedArgumentTest, QuotesANameAsOneArgumentAndRefusesWhatNoNameHolds) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"C:\\WINDOWS\\Velmora.LST", "\"C:\\WINDOWS\\Velmora.LST\""},
        {"C:\\a b\\c d.LST", "\"C:\\a b\\c d.LST\""},
        {"C:\\folder\\", "\"C:\\folder\\\\\""},
        {"", "\"\""},
        {"C:\\a\" & calc", std::nullopt},
        {"C:\\a\r\nb", std::nullopt},
    };
    for (const auto& [name, quoted] : cases) EXPECT_EQ(QuotedArgument(name), quoted) << name;
}

TEST(ShellCommandsEditTest, ANameWithAQuoteIsRefusedBeforeAnythingStarts) {
    ShellCommands shell;
    // The quote would end the argument early and turn /p into a separate switch.
    EXPECT_FALSE(shell.EditText("C:\\x\" /p"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_NAME));
}

} // namespace
} // namespace velmora::win32

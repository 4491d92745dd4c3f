/*
 * Sets the lock screen picture through the Windows Runtime and puts the earlier one back. Show
 * gets the lock-screen factory from Runtime, notes the earlier image in keptFile_ unless a note
 * exists, and then has SetLockScreenFile open and set the new file, waiting in Finished for both
 * asynchronous calls. Restore reads the note and deletes it once the image is back. That the note
 * exists, even empty, is the state the two share. Interface pointers and strings are released by
 * hand on each path.
 */
#include "platform/win32/WinRtLockScreen.h"

#include "common/AtomicFile.h"
#include "common/Services.h"
#include "common/WideName_win32.h"

#include <windows.h>

#include <inspectable.h>
#include <shlwapi.h>

#include <cstdio>
#include <optional>

namespace velmora::win32 {

namespace {

// The few Windows Runtime interfaces used here, declared by their
// published IIDs and methods (in vtable order, up to the last one called).
enum AsyncStatus { kStarted = 0, kCompleted = 1 };

// Calls go by vtable slot, so methods nobody calls must stay in place. IInspectable fills slots 0
// to 5, get_Id is 6 and get_Status 7; without get_Id the status call would land on the wrong
// method.
struct IAsyncInfoV : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_Id(UINT32* id) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Status(int* status) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_ErrorCode(HRESULT* code) = 0;
    virtual HRESULT STDMETHODCALLTYPE Cancel() = 0;
    virtual HRESULT STDMETHODCALLTYPE Close() = 0;
};
constexpr IID kIAsyncInfo = {0x00000036, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

struct IAsyncActionV : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IUnknown* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IUnknown** handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResults() = 0;
};

// IAsyncOperation<StorageFile>
struct IAsyncStorageFile : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE put_Completed(IUnknown* handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE get_Completed(IUnknown** handler) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetResults(IInspectable** file) = 0;
};

struct IStorageFileStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE GetFileFromPathAsync(HSTRING path, IAsyncStorageFile** operation) = 0;
};
constexpr IID kIStorageFileStatics = {
    0x5984C710, 0xDAF2, 0x43C8, {0x8B, 0xB4, 0xA4, 0xD3, 0xEA, 0xCF, 0xD0, 0x3F}};

struct IUriRuntimeClass : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_AbsoluteUri(HSTRING* uri) = 0;
};

struct ILockScreenStatics : IInspectable {
    virtual HRESULT STDMETHODCALLTYPE get_OriginalImageFile(IUriRuntimeClass** uri) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetImageStream(IUnknown** stream) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetImageFileAsync(IInspectable* file, IAsyncActionV** action) = 0;
};
constexpr IID kILockScreenStatics = {
    0x3EE9D3AD, 0xB607, 0x40AE, {0xB4, 0x26, 0x76, 0x31, 0xD9, 0x82, 0x12, 0x69}};

// A function of `module` by name, as the type it has.
template <typename Function>
Function Lookup(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// combase.dll's string and activation calls, looked up at run time.
class Runtime {
public:
    Runtime() {
        module_ = LoadLibraryW(L"combase.dll");
        // Without the DLL the four pointers stay null and Usable gives false.
        if (module_ == nullptr) return;
        activate_ = Lookup<Activate>(module_, "RoGetActivationFactory");
        create_ = Lookup<Create>(module_, "WindowsCreateString");
        delete_ = Lookup<Delete>(module_, "WindowsDeleteString");
        buffer_ = Lookup<Buffer>(module_, "WindowsGetStringRawBuffer");
    }
    ~Runtime() {
        // The functions looked up may not be called after this, so strings made here must be freed
        // while the object still lives.
        if (module_ != nullptr) FreeLibrary(module_);
    }
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // To be checked before the other methods, which call through these pointers without testing
    // them.
    bool Usable() const { return activate_ && create_ && delete_ && buffer_; }

    // The activation factory of `className` as `iid`; null when the
    // system has no such class.
    template <typename Interface>
    Interface* Factory(const wchar_t* className, const IID& iid) {
        HSTRING name = Make(className);
        void* factory = nullptr;
        const HRESULT result = name != nullptr ? activate_(name, iid, &factory) : E_FAIL;
        // WindowsDeleteString accepts a null string, so a failed Make needs no case of its own.
        delete_(name);
        // The caller owns the reference and must Release it.
        return SUCCEEDED(result) ? static_cast<Interface*>(factory) : nullptr;
    }
    HSTRING Make(const std::wstring& text) {
        HSTRING made = nullptr;
        // The length excludes the terminating null. Empty text also gives a null string, since the
        // Windows Runtime represents it so; callers here treat both as failure.
        if (FAILED(create_(text.c_str(), static_cast<UINT32>(text.size()), &made))) return nullptr;
        return made;
    }
    void Free(HSTRING text) { delete_(text); }
    std::wstring Text(HSTRING text) {
        UINT32 length = 0;
        // The characters belong to the string, so they are copied; OriginalImagePath frees its
        // string right after this.
        const wchar_t* raw = buffer_(text, &length);
        return raw != nullptr ? std::wstring(raw, length) : std::wstring();
    }

private:
    using Activate = HRESULT(WINAPI*)(HSTRING, REFIID, void**);
    using Create = HRESULT(WINAPI*)(PCWSTR, UINT32, HSTRING*);
    using Delete = HRESULT(WINAPI*)(HSTRING);
    using Buffer = PCWSTR(WINAPI*)(HSTRING, UINT32*);
    HMODULE module_ = nullptr;
    Activate activate_ = nullptr;
    Create create_ = nullptr;
    Delete delete_ = nullptr;
    Buffer buffer_ = nullptr;
};

// Waits (at most 10 s) for an asynchronous call to finish; true when it
// completed.
bool Finished(IInspectable* operation) {
    IAsyncInfoV* info = nullptr;
    if (FAILED(operation->QueryInterface(kIAsyncInfo, reinterpret_cast<void**>(&info)))) return false;
    int status = kStarted;
    // Polls every 10 ms and blocks the calling thread, which spares a handler object for
    // put_Completed. A cancelled or failed operation also ends the loop, but its status is not
    // kCompleted, so the result is false.
    for (int waited = 0; waited < 1000 && SUCCEEDED(info->get_Status(&status)) && status == kStarted;
         ++waited)
        Sleep(10);
    info->Release();
    return status == kCompleted;
}

// Shows the file at `path` on the lock screen; false when it could not be.
bool SetLockScreenFile(Runtime& runtime, ILockScreenStatics* lock, const std::wstring& path) {
    IStorageFileStatics* files =
        runtime.Factory<IStorageFileStatics>(L"Windows.Storage.StorageFile", kIStorageFileStatics);
    if (files == nullptr) return false;
    HSTRING name = runtime.Make(path);
    IAsyncStorageFile* opening = nullptr;
    bool done = false;
    // The order matters: the operation has results to give only after Finished has seen it
    // complete.
    if (name != nullptr && SUCCEEDED(files->GetFileFromPathAsync(name, &opening)) && Finished(opening)) {
        IInspectable* file = nullptr;
        if (SUCCEEDED(opening->GetResults(&file)) && file != nullptr) {
            IAsyncActionV* setting = nullptr;
            if (SUCCEEDED(lock->SetImageFileAsync(file, &setting))) {
                // GetResults carries the action's own outcome, so its HRESULT is asked for as well
                // as the status.
                done = Finished(setting) && SUCCEEDED(setting->GetResults());
                setting->Release();
            }
            file->Release();
        }
    }
    // Null when the open call itself failed; otherwise it is released whether or not it finished.
    if (opening != nullptr) opening->Release();
    runtime.Free(name);
    files->Release();
    return done;
}

// The lock screen's image now, when it is a file ("file:///C:/...").
std::optional<std::wstring> OriginalImagePath(Runtime& runtime, ILockScreenStatics* lock) {
    IUriRuntimeClass* uri = nullptr;
    const HRESULT got = lock->get_OriginalImageFile(&uri);
    // The call can succeed and still give no address, so both are tested.
    if (FAILED(got) || uri == nullptr) return std::nullopt;
    HSTRING text = nullptr;
    std::optional<std::wstring> path;
    if (SUCCEEDED(uri->get_AbsoluteUri(&text))) {
        std::wstring whole = runtime.Text(text);
        runtime.Free(text);
        if (whole.rfind(L"file:///", 0) == 0) {
            wchar_t local[MAX_PATH] = {};
            DWORD size = MAX_PATH;
            if (SUCCEEDED(PathCreateFromUrlW(whole.c_str(), local, &size, 0))) path = local;
        }
    }
    uri->Release();
    return path;
}

// Nothing means the file could not be opened; an empty text means it is there without a path in
// it. Show and Restore rely on that difference.
std::optional<std::string> ReadKept(const std::string& file) {
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) return std::nullopt;
    std::string text;
    char buffer[512];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) text.append(buffer, got);
    std::fclose(in);
    return text;
}

} // namespace

WinRtLockScreen::WinRtLockScreen(MessageBoxes& messages, std::string keptFile)
    : messages_(messages), keptFile_(std::move(keptFile)) {}

void WinRtLockScreen::Tell(const std::string& text) {
    // One flag serves both messages, so after either of them later failures in the same run stay
    // silent.
    if (told_) return;
    told_ = true;
    messages_.Show(text, kMessageCaption, MessageButtons::Ok, MessageIcon::Exclamation);
}

void WinRtLockScreen::Show(const std::string& path) {
    Runtime runtime;
    ILockScreenStatics* lock = runtime.Usable()
                                   ? runtime.Factory<ILockScreenStatics>(
                                         L"Windows.System.UserProfile.LockScreen", kILockScreenStatics)
                                   : nullptr;
    if (lock == nullptr) {
        Tell(kUnavailableText);
        return;
    }
    // Written before the first picture alone: later the lock screen's image would be our own, and
    // noting it would lose the user's. When the earlier image is no file, an empty note is
    // written, which still stops the next Show from noting our picture.
    if (!ReadKept(keptFile_)) {
        const std::optional<std::wstring> before = OriginalImagePath(runtime, lock);
        const std::size_t cut = keptFile_.find_last_of('\\');
        // Makes the last folder of the path and not its parents; that it may exist already does
        // not matter.
        if (cut != std::string::npos) CreateDirectoryA(keptFile_.substr(0, cut).c_str(), nullptr);
        ReplaceFileAtomically(keptFile_, before ? NarrowName(*before) : std::string());
    }
    wchar_t full[MAX_PATH] = {};
    const std::wstring wide = WideName(path);
    // Windows opens files by absolute path here, so a relative one is completed first. The result
    // is 0 on failure, or the size needed when the buffer is too small, in which case `full` holds
    // no usable path.
    const DWORD length = GetFullPathNameW(wide.c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH || !SetLockScreenFile(runtime, lock, full))
        Tell("The lock screen picture was not set: Windows refused " + path + ".");
    lock->Release();
}

void WinRtLockScreen::Restore() {
    // Read before the runtime is loaded, so that nothing happens when no picture was ever noted.
    const std::optional<std::string> before = ReadKept(keptFile_);
    if (!before) return;
    Runtime runtime;
    ILockScreenStatics* lock = runtime.Usable()
                                   ? runtime.Factory<ILockScreenStatics>(
                                         L"Windows.System.UserProfile.LockScreen", kILockScreenStatics)
                                   : nullptr;
    // The note stays, as it does when Windows refuses the picture below, so a later Restore can
    // try again. Once it is deleted, the next Show notes the image afresh.
    if (lock == nullptr) return;
    // Without a file of its own the last picture stays: Windows offers no
    // way back to its own choice.
    if (before->empty() || SetLockScreenFile(runtime, lock, WideName(*before)))
        DeleteFileA(keptFile_.c_str());
    lock->Release();
}

} // namespace velmora::win32

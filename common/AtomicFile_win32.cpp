// The steps of a replacement on the wide (...W) Windows API.
#include "common/AtomicFileSteps.h"

#include "common/FileOps.h"
#include "common/WideName_win32.h"

#include <windows.h>

namespace velmora::atomic_file {
namespace {

// Borrows the handle: the function that opened the file also closes it, after the producer has
// returned.
class HandleSink : public FileSink {
public:
    explicit HandleSink(HANDLE file) : file_(file) {}
    bool Write(const void* data, std::size_t size) override {
        const auto* bytes = static_cast<const char*>(data);
        while (size > 0) {
            // WriteFile takes a 32-bit count, so larger blocks go out in pieces of at most 1 GiB;
            // 2.5 GiB takes two full pieces and a half one.
            const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
            DWORD written = 0;
            // A write that succeeds with zero bytes counts as a failure, since the loop would
            // otherwise never advance.
            if (!WriteFile(file_, bytes, chunk, &written, nullptr) || written == 0) return false;
            bytes += written;
            size -= written;
        }
        return true;
    }

private:
    HANDLE file_;
};

} // namespace

// Removes the replacements a writer that no longer runs left beside `target`.
void RemoveStaleReplacements(const std::string& target) {
    const std::string folder = ParentFolder(target);
    const std::string name = BaseName(target);
    WIN32_FIND_DATAW found;
    // The pattern only narrows the search, for example to "a.bmp.tmp-*"; WriterOf then checks the
    // exact form of each name found.
    HANDLE search = FindFirstFileW(WideName(target + std::string(kReplacementMarker) + "*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        char narrow[MAX_PATH * 2];
        const int length =
            WideCharToMultiByte(CP_ACP, 0, found.cFileName, -1, narrow, sizeof narrow, nullptr, nullptr);
        // The length includes the closing null, so 1 means an empty name and 0 a failed
        // conversion, such as a name too long for the buffer.
        if (length <= 1) continue;
        const unsigned long writer = WriterOf(narrow, name);
        // Files of this very process are spared because another thread may still be writing them.
        if (writer == 0 || writer == GetCurrentProcessId()) continue;
        HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(writer));
        if (process != nullptr) {
            // A process handle becomes signalled when the process ends, so a zero wait times out
            // only while it runs. An ended process can still be opened while others hold handles
            // to it.
            const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
            CloseHandle(process);
            if (running) continue;
        } else if (GetLastError() != ERROR_INVALID_PARAMETER) {
            continue; // a process we may not look at is still running
        }
        DeleteFileW(WideName(folder + "\\" + narrow).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

ReplaceOutcome WriteInPlace(const std::string& path, const std::function<bool(FileSink&)>& produce,
                            std::error_code* error) {
    HANDLE file = CreateFileW(WideName(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return Fail(ReplaceOutcome::NotOpened, LastSystemError(), error);
    HandleSink sink(file);
    bool ok = produce(sink);
    // The cause is read before CloseHandle can overwrite it.
    std::error_code cause = ok ? std::error_code() : LastSystemError();
    CloseHandle(file);
    return ok ? ReplaceOutcome::Replaced : Fail(ReplaceOutcome::NotWritten, cause, error);
}

ReplaceOutcome WriteAndRename(const std::string& target, const std::function<bool(FileSink&)>& produce,
                              const ReplaceOptions& options, std::error_code* error) {
    // ReplaceFileW needs an existing target, so this decides below whether it is tried at all.
    const bool hadFile = KindOfFile(target) == FileKind::Regular;
    std::string replacement;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kNameAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        replacement = NewReplacementName(target, GetCurrentProcessId());
        // CREATE_NEW fails when the name is taken, so two writers cannot share one file. Only that
        // failure moves on to the next counter value; any other ends the attempt.
        file = CreateFileW(WideName(replacement).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS)
            return Fail(ReplaceOutcome::NotOpened, LastSystemError(), error);
    }
    if (file == INVALID_HANDLE_VALUE) return Fail(ReplaceOutcome::NotOpened, LastSystemError(), error);

    HandleSink sink(file);
    bool ok = produce(sink);
    // The content is flushed before the rename, so that the target's name does not come to stand
    // for data that has not reached the disk.
    if (ok && options.flushToDisk) ok = FlushFileBuffers(file) != 0;
    std::error_code cause = ok ? std::error_code() : LastSystemError();
    // The handle was opened without sharing, so it must be closed before the file can be renamed.
    if (!CloseHandle(file) && ok) {
        ok = false;
        cause = LastSystemError();
    }
    if (ok) {
        const std::wstring wideTarget = WideName(target);
        const std::wstring wideReplacement = WideName(replacement);
        // ReplaceFileW keeps the replaced file's attributes and security.
        ok = hadFile && ReplaceFileW(wideTarget.c_str(), wideReplacement.c_str(), nullptr,
                                     REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr);
        // Reached when there was no regular file to replace or ReplaceFileW refused. A plain move
        // then puts the new file in place, and with flushing asked for it returns only once the
        // move is on the disk.
        if (!ok) {
            const DWORD flags =
                MOVEFILE_REPLACE_EXISTING | (options.flushToDisk ? MOVEFILE_WRITE_THROUGH : 0);
            ok = MoveFileExW(wideReplacement.c_str(), wideTarget.c_str(), flags) != 0;
        }
        if (!ok) cause = LastSystemError();
    }
    // The handle is closed by now, so the replacement can be deleted. Fail comes after the
    // deletion and sets the last system error to the saved cause, whatever DeleteFileW left there.
    if (!ok) {
        DeleteFileW(WideName(replacement).c_str());
        return Fail(ReplaceOutcome::NotWritten, cause, error);
    }
    return ReplaceOutcome::Replaced;
}

// Windows replaces through no links of its own here: the name is the file.
std::string FollowLinks(std::string path) { return path; }

} // namespace velmora::atomic_file

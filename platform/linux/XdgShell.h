// Opening documents and starting programs on a Linux desktop: documents
// and the text editor through xdg-open, programs directly; every one
// started from an argument vector, detached, never through a shell.
#pragma once

#include "common/Platform.h"

#include "platform/linux/ChildProcess.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace velmora::linux_desktop {

// The argument vector that opens `file` (an absolute path) with the
// desktop's default handler.
Argv OpenDocumentCommand(const std::string& file);

// `path` made absolute against `base` (the current directory when empty);
// an absolute path is returned unchanged.
std::string AbsolutePath(const std::string& path, const std::string& base = std::string());

// What the user is told when the helper that opens files is not installed,
// or when it started and reported failure with `exitStatus`.
std::string HelperMissingText(const std::string& file);
std::string HelperFailedText(const std::string& file, int exitStatus);

class XdgShell final : public Shell {
public:
    // Told, on a thread of its own, when xdg-open started but ended with a
    // failure (no program for the file's type, the program failed).
    using ProblemHandler = std::function<void(const std::string& text)>;

    XdgShell() = default;
    // No handler is called once it is gone.
    ~XdgShell() override;
    XdgShell(const XdgShell&) = delete;
    XdgShell& operator=(const XdgShell&) = delete;
    void SetProblemHandler(ProblemHandler handler);

    // Fails with errno when the file does not exist or xdg-open cannot be
    // started (FailureText then names xdg-open when it is not installed);
    // a failure xdg-open reports later goes to the problem handler.
    bool OpenDocument(const std::string& file, const std::string& directory) override;
    // The desktop's default application for the file's type (a plain text
    // file opens in the text editor). A terminal editor from $EDITOR is not
    // used: without a terminal it would have nowhere to show.
    bool EditText(const std::string& file) override;
    bool StartProgram(const std::string& program, const std::string& directory) override;
    std::string FailureText() override { return failure_; }

private:
    // Shared with the threads that wait for xdg-open, which may outlive
    // this object.
    struct Listener {
        std::mutex mutex;
        ProblemHandler handler;
    };
    std::shared_ptr<Listener> listener_ = std::make_shared<Listener>();
    std::string failure_;
};

} // namespace velmora::linux_desktop

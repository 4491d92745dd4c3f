/*
 * Opens documents and starts programs, and reports trouble by two routes. What is known by the
 * time of the start comes back as false with errno, and for a missing xdg-open also as text in
 * failure_. What xdg-open reports later arrives on a waiting thread, which reaches the handler
 * through the shared Listener, under its mutex.
 */
#include "platform/linux/XdgShell.h"

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::linux_desktop {

namespace {

std::string CurrentDirectory() {
    // With a null buffer the C library allocates the result, hence the free after copying. A
    // current folder that was removed gives null and becomes "/".
    char* current = ::getcwd(nullptr, 0);
    if (current == nullptr) return "/";
    std::string directory = current;
    std::free(current);
    return directory;
}

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0; // errno set when not
}

} // namespace

constexpr char kOpener[] = "xdg-open";

Argv OpenDocumentCommand(const std::string& file) { return {kOpener, file}; }

std::string HelperMissingText(const std::string& file) {
    return "Velmora cannot open \"" + file + "\": the program \"" + kOpener +
           "\" that opens files on this desktop is not installed. It comes with the package xdg-utils.";
}

std::string HelperFailedText(const std::string& file, int exitStatus) {
    std::string text = "Velmora could not open \"" + file + "\": \"" + kOpener + "\" ";
    text +=
        exitStatus >= 0 ? "failed with exit status " + std::to_string(exitStatus) : "was stopped by a signal";
    // xdg-open's own codes: 3 no program for it was found, 4 it failed.
    if (exitStatus == 3)
        text +=
            ": no program that opens this kind of file is installed (a web browser for the help pages, a "
            "picture viewer for pictures, a text editor for the image list)";
    else if (exitStatus == 4)
        text += ": the program that opens this kind of file failed";
    return text + ".";
}

// Clearing the handler takes the listener's mutex, so destruction waits for a handler call under
// way, and a thread that finishes later finds no handler to call.
XdgShell::~XdgShell() { SetProblemHandler(nullptr); }

void XdgShell::SetProblemHandler(ProblemHandler handler) {
    // The handler runs with this mutex held, so it must not call SetProblemHandler itself: the
    // mutex is not recursive.
    std::lock_guard<std::mutex> lock(listener_->mutex);
    listener_->handler = std::move(handler);
}

std::string AbsolutePath(const std::string& path, const std::string& base) {
    if (!path.empty() && path[0] == '/') return path;
    // A relative base is first resolved against the current directory: "a.png" with base "pics" in
    // "/home/u" gives "/home/u/pics/a.png". Parts such as ".." stay as they are.
    std::string directory = base.empty() ? CurrentDirectory() : AbsolutePath(base);
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory + path;
}

bool XdgShell::OpenDocument(const std::string& file, const std::string& directory) {
    // Cleared first, so that FailureText never tells of an earlier call.
    failure_.clear();
    if (file.empty()) {
        errno = ENOENT;
        return false;
    }
    // Absolute, so that a name starting with '-' is never taken for an option.
    const std::string path = AbsolutePath(file, directory);
    if (!Exists(path)) return false;
    if (!FindProgram(kOpener)) {
        failure_ = HelperMissingText(path);
        errno = ENOENT;
        return false;
    }
    // The callback holds its own reference to the listener and its own copy of the path, and not
    // `this`, because it may run after the shell is gone.
    return StartWatched(OpenDocumentCommand(path), directory, [listener = listener_, path](int exitStatus) {
        if (exitStatus == 0) return;
        std::lock_guard<std::mutex> lock(listener->mutex);
        if (listener->handler) listener->handler(HelperFailedText(path, exitStatus));
    });
}

bool XdgShell::EditText(const std::string& file) { return OpenDocument(file, std::string()); }

bool XdgShell::StartProgram(const std::string& program, const std::string& directory) {
    failure_.clear();
    if (program.empty()) {
        errno = ENOENT;
        return false;
    }
    return StartDetached({program}, directory);
}

} // namespace velmora::linux_desktop

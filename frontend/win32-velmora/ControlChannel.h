// How a command line reaches the running velmora.exe: a named pipe whose
// name carries the session and the user's SID, whose security descriptor
// admits that user alone, and on which each side checks the other's
// process (and the server the client's token) before it trusts a byte.
// One connection carries one request message and its reply message.
//
// The running velmora serves the pipe on a thread of its own and carries
// each request out on its window's thread, from a posted message: never
// inside another program's SendMessage, so that what a request does may
// call out to other processes (the shell's wallpaper object).
#pragma once

#include "control/ControlProtocol.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace velmora::win32 {

// Set on the running velmora's main window, so that a second start finds
// it and brings it forward.
inline constexpr char kControlWindowProperty[] = "Velmora.ControlWindow";

// The main window of a velmora that runs as this user in this session;
// nullptr when none does.
HWND FindRunningVelmora();
// Brings the main window of a running velmora (FindRunningVelmora) to the
// front; false when none runs.
bool BringRunningVelmoraForward();

// The pipe of this user in this session.
std::wstring ControlPipeName();

// A request for the window's thread: carried by this message, its lParam
// handed to ControlServer::Deliver.
inline constexpr UINT kControlRequestMessage = WM_APP + 2;

using ControlHandler = std::function<std::optional<std::string>(const ControlRequest&)>;

class ControlServer {
public:
    // Serves `pipeName` for `window`. A request is handed to `handle` on
    // the window's thread (see Deliver), whose text goes back to the
    // caller; nullopt refuses it and the caller gets no answer. A request
    // to quit is acknowledged first and then handed to `quit`, on the
    // pipe's thread, since quitting ends the process.
    ControlServer(HWND window, ControlHandler handle, std::function<void()> quit,
                  std::wstring pipeName = ControlPipeName());
    // Stops serving; a request not yet carried out is dropped unanswered.
    ~ControlServer();
    ControlServer(const ControlServer&) = delete;
    ControlServer& operator=(const ControlServer&) = delete;

    // False when the pipe could not be made (another process holds its
    // name): nothing is served then.
    bool Listening() const { return pipe_ != INVALID_HANDLE_VALUE; }

    // The window's handler of kControlRequestMessage.
    void Deliver(LPARAM message);

    struct Pending;

private:
    void Serve();
    void ServeOne();
    std::optional<std::string> CarryOut(const ControlRequest& request);

    HWND window_;
    ControlHandler handle_;
    std::function<void()> quit_;
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
    HANDLE stop_ = nullptr; // set when the server ends
    HANDLE io_ = nullptr;   // the pipe's overlapped operations
    std::thread worker_;
};

// The command line's connection to the running velmora.
class ControlConnection {
public:
    enum class Outcome {
        Connected, // this user's velmora answers on the pipe
        Busy,      // it runs, but is serving another caller
        None,      // no velmora of this user runs in this session
    };
    explicit ControlConnection(std::wstring pipeName = ControlPipeName()) : pipeName_(std::move(pipeName)) {}
    ~ControlConnection();
    ControlConnection(const ControlConnection&) = delete;
    ControlConnection& operator=(const ControlConnection&) = delete;

    // Connects, waiting up to `timeoutMs` while the pipe is busy. A pipe
    // served by another user's process counts as none.
    Outcome Connect(int timeoutMs);
    // Sends `request` on the connection made by Connect and waits up to
    // `timeoutMs` for the reply; its text once acknowledged. The
    // connection is closed afterwards.
    std::optional<std::string> Ask(const ControlRequest& request, int timeoutMs);
    // The serving process, opened for waiting on its end; nullptr before a
    // connection. Owned by this object.
    HANDLE Server() const { return server_; }

private:
    void Close();

    std::wstring pipeName_;
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
    HANDLE server_ = nullptr;
};

} // namespace velmora::win32

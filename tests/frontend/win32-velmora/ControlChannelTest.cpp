// The control pipe between a command line and the running velmora, both
// ends in this process: what is answered, on which thread and outside which
// call, what is dropped, and who may open the pipe.
#include "frontend/win32-velmora/ControlChannel.h"
#include "platform/win32/SameUser.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace velmora::win32 {
namespace {

// A pipe name of this test's own, so that tests running side by side (or a
// real velmora) never meet.
std::wstring TestPipeName(const char* test) {
    // The process id separates test programs running side by side, and the test's name separates
    // tests within one process: process 1234 with "Quit" gives \\.\pipe\Velmora.Test.1234.Quit.
    // The name is widened byte by byte, so it has to be plain ASCII.
    return L"\\\\.\\pipe\\Velmora.Test." + std::to_wstring(GetCurrentProcessId()) + L"." +
           std::wstring(test, test + std::strlen(test));
}

// What the running velmora's window saw of one request.
struct Seen {
    ControlRequest request;
    bool onWindowThread = false;
    DWORD inSend = 0; // InSendMessageEx while the request was carried out
    // Lets a test compare the whole list of requests at once, their order included.
    bool operator==(const Seen&) const = default;
};

// A stand-in for the running velmora's main window with its server.
class RunningWindow {
public:
    explicit RunningWindow(const char* test) : pipeName(TestPipeName(test)) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"VelmoraControlChannelTest";
        // The class stays registered for the life of the process, so a later RunningWindow fails
        // to register it again; the result is ignored because CreateWindowExW then finds the class
        // already there.
        RegisterClassW(&windowClass);
        window = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 windowClass.hInstance, nullptr);
        // Messages sent during creation arrive before this pointer is set; Proc sees null for them
        // and uses the default handling.
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        server = std::make_unique<ControlServer>(
            window,
            [this](const ControlRequest& request) -> std::optional<std::string> {
                // Recorded before the verdict, so a refused request shows up in seen as well.
                // Returning nullopt refuses the request, while an empty string is a real answer
                // with no text.
                seen.push_back({request, GetCurrentThreadId() == thread, InSendMessageEx(nullptr)});
                if (request.verb == ControlVerb::Placement && request.word != "fit") return std::nullopt;
                if (request.verb == ControlVerb::Status) return std::string("velmora is running\n");
                return std::string();
            },
            [this] { ++quits; }, pipeName);
    }
    ~RunningWindow() {
        // The server goes first, while the window it was given still exists.
        server.reset();
        DestroyWindow(window);
    }

    // Runs `caller` on a thread of its own while this thread serves the
    // window's messages, as the running velmora's message loop does.
    void WhileServing(const std::function<void()>& caller) {
        std::atomic<bool> done = false;
        std::thread other([&] {
            caller();
            done = true;
        });
        while (!done) {
            // Nothing wakes this thread when the caller finishes, so the wait is cut off after 10
            // ms to look at done again. Blocking in join instead would leave the window's messages
            // undispatched, and the caller would wait for an answer in vain.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
            MSG message;
            while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
        }
        other.join();
    }

    // The blocking client calls run on the second thread, leaving this one free to carry the
    // request out. The result is nullopt both when no connection is made and when no answer comes;
    // reply is read only after the join in WhileServing.
    std::optional<std::string> Ask(const ControlRequest& request) {
        std::optional<std::string> reply;
        WhileServing([&] {
            ControlConnection connection(pipeName);
            if (connection.Connect(2000) == ControlConnection::Outcome::Connected)
                reply = connection.Ask(request, 2000);
        });
        return reply;
    }

    std::wstring pipeName;
    HWND window = nullptr;
    // Taken on the constructing thread, which also creates the window and therefore receives its
    // messages.
    DWORD thread = GetCurrentThreadId();
    std::unique_ptr<ControlServer> server;
    std::vector<Seen> seen;
    // Counted by a callback of its own, so a quit leaves no entry in seen.
    std::atomic<int> quits = 0;

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* self = reinterpret_cast<RunningWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message != kControlRequestMessage || self == nullptr)
            return DefWindowProcW(window, message, wParam, lParam);
        // The message's lParam goes to the server unread; Deliver is where the request callback
        // gets its turn on the window's thread.
        self->server->Deliver(lParam);
        return 0;
    }
};

// Writes `bytes` as one message on a raw connection to the pipe; true when
// anything came back before the server hung up.
bool AnsweredRaw(const std::wstring& pipeName, const std::string& bytes) {
    // There is no wait for a free pipe: a failed open returns false, the same as no answer.
    HANDLE pipe =
        CreateFileW(pipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (pipe == INVALID_HANDLE_VALUE) return false;
    // A client handle starts out in byte mode; this makes reads follow message boundaries.
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
    DWORD written = 0;
    // An empty string sends nothing at all, so the read below blocks until the server hangs up and
    // then fails, which counts as unanswered.
    if (!bytes.empty()) WriteFile(pipe, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    char reply[256];
    DWORD read = 0;
    const bool answered = ReadFile(pipe, reply, sizeof reply, &read, nullptr) && read > 0;
    CloseHandle(pipe);
    return answered;
}

TEST(ControlChannel, EachRequestIsCarriedOutOnTheWindowsThreadOutsideAnySentMessageAndAnswered) {
    RunningWindow running("Answered");
    ASSERT_TRUE(running.server->Listening());
    EXPECT_EQ(running.Ask({ControlVerb::Status, ""}), "velmora is running\n");
    EXPECT_EQ(running.Ask({ControlVerb::Next, ""}), "");
    EXPECT_EQ(running.Ask({ControlVerb::Placement, "fit"}), "");
    // ISMEX_NOSEND: no other thread or program waits in SendMessage, so the
    // change may call out to the shell's wallpaper object.
    EXPECT_EQ(running.seen, (std::vector<Seen>{{{ControlVerb::Status, ""}, true, ISMEX_NOSEND},
                                               {{ControlVerb::Next, ""}, true, ISMEX_NOSEND},
                                               {{ControlVerb::Placement, "fit"}, true, ISMEX_NOSEND}}));
}

TEST(ControlChannel, CallersAtOnceAreServedOneAfterTheOther) {
    RunningWindow running("AtOnce");
    std::optional<std::string> replies[3];
    // The outer thread starts and joins the three callers, so the window's thread is never blocked
    // by them. Every caller writes to its own element of replies, which needs no lock, and has 5
    // seconds because it may have to wait for the others' turns.
    running.WhileServing([&] {
        std::vector<std::thread> callers;
        for (std::optional<std::string>& reply : replies)
            callers.emplace_back([&running, &reply] {
                ControlConnection connection(running.pipeName);
                if (connection.Connect(5000) == ControlConnection::Outcome::Connected)
                    reply = connection.Ask({ControlVerb::Status, ""}, 5000);
            });
        for (std::thread& caller : callers) caller.join();
    });
    for (const std::optional<std::string>& reply : replies) EXPECT_EQ(reply, "velmora is running\n");
    EXPECT_EQ(running.seen.size(), 3u);
}

TEST(ControlChannel, ARefusedRequestGetsNoAnswer) {
    RunningWindow running("Refused");
    // The request callback accepts "fit" as the sole placement, so "zoom" comes back as nullopt.
    // The Status request after it shows that a refusal does not stop the server.
    EXPECT_EQ(running.Ask({ControlVerb::Placement, "zoom"}), std::nullopt);
    EXPECT_EQ(running.Ask({ControlVerb::Status, ""}), "velmora is running\n");
}

TEST(ControlChannel, QuitIsAcknowledgedBeforeItIsCarriedOut) {
    RunningWindow running("Quit");
    EXPECT_EQ(running.Ask({ControlVerb::Quit, ""}), "");
    // The empty answer did not come from the request callback, which was never called; quit
    // reaches the other callback, once.
    EXPECT_TRUE(running.seen.empty());
    EXPECT_EQ(running.quits, 1);
}

TEST(ControlChannel, MessagesThatAreNoRequestAreDroppedUnanswered) {
    RunningWindow running("Dropped");
    // The strings with a NUL inside are built with an explicit length, 11 and 6 bytes. Without it
    // they would end at the NUL and become the valid request "next\n".
    const std::vector<std::string> messages{
        "next",                            // no line end
        std::string(200, 'n') + "\n",      // too long
        std::string("next\n\0quit\n", 11), // a NUL inside
        "reboot\n",                        // no verb of ours
        "",                                // nothing: the server waits, then hangs up
        std::string("next\n\0", 6),        // a NUL-terminated line
    };
    for (const std::string& message : messages) {
        // Starts as true, so the check passes only if AnsweredRaw really ran and returned false.
        bool answered = true;
        running.WhileServing([&] { answered = AnsweredRaw(running.pipeName, message); });
        EXPECT_FALSE(answered) << message.substr(0, 20);
    }
    EXPECT_TRUE(running.seen.empty());
    // The server serves on.
    EXPECT_EQ(running.Ask({ControlVerb::Pause, ""}), "");
    EXPECT_EQ(running.seen.size(), 1u);
}

TEST(ControlChannel, ThePipeAdmitsThisUserAloneAndOnlyOneServerHoldsIt) {
    RunningWindow running("Owner");
    // READ_CONTROL is enough to read the security descriptor; no data passes over this handle.
    HANDLE pipe = CreateFileW(running.pipeName.c_str(), READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The DACL pointer leads into the descriptor's memory, so the descriptor is freed only after
    // the last look at the entry.
    ASSERT_EQ(GetSecurityInfo(pipe, SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                              nullptr, &descriptor),
              ERROR_SUCCESS);
    CloseHandle(pipe);
    ASSERT_NE(dacl, nullptr) << "a missing DACL would admit everyone";
    // With exactly one entry, of the allowing type and carrying this user's SID, nobody else is
    // granted access by the list.
    ASSERT_EQ(dacl->AceCount, 1);
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, &ace));
    const auto* allowed = static_cast<const ACCESS_ALLOWED_ACE*>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    LPWSTR sid = nullptr;
    // The SID is stored inside the entry itself, beginning at SidStart, so the address of that
    // field serves as the SID pointer.
    ASSERT_TRUE(ConvertSidToStringSidW(const_cast<DWORD*>(&allowed->SidStart), &sid));
    EXPECT_EQ(std::wstring(sid), ThisUserSidText());
    LocalFree(sid);
    LocalFree(descriptor);

    // A second server (another velmora, or a process that made the name
    // first) does not share the pipe.
    const ControlServer second(running.window, nullptr, nullptr, running.pipeName);
    EXPECT_FALSE(second.Listening());
    EXPECT_EQ(running.Ask({ControlVerb::Status, ""}), "velmora is running\n");
}

TEST(ControlChannel, WithoutAServerThereIsNoVelmora) {
    ControlConnection connection(TestPipeName("Nobody"));
    EXPECT_EQ(connection.Connect(200), ControlConnection::Outcome::None);
    // Asking without a connection gives nullopt, just as an unanswered request does.
    EXPECT_EQ(connection.Ask({ControlVerb::Status, ""}, 200), std::nullopt);
    EXPECT_EQ(connection.Server(), nullptr);
}

TEST(ControlChannel, TheNameCarriesTheSessionAndTheUser) {
    const std::wstring name = ControlPipeName();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(name.rfind(L"\\\\.\\pipe\\Velmora.Control.", 0), 0u);
    EXPECT_TRUE(name.ends_with(L"." + ThisUserSidText()));
}

TEST(ControlChannel, OnlyAMarkedWindowIsFoundAsTheRunningVelmora) {
    RunningWindow running("Marked");
    HWND window =
        CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr) << "Wine makes windows only with an X server";
    // Two windows exist at this point, the message-only one and this one, but neither carries the
    // property yet.
    EXPECT_EQ(FindRunningVelmora(), nullptr);
    // Any value but null will do, since a missing property reads as null.
    SetPropA(window, kControlWindowProperty, reinterpret_cast<HANDLE>(1));
    EXPECT_EQ(FindRunningVelmora(), window);
    DestroyWindow(window);
}

TEST(SameUser, ThisProcessAndItsWindowsAreTheSameUsersAndNothingIsNobodys) {
    EXPECT_TRUE(ProcessOfThisUser(GetCurrentProcessId()));
    // Process id 0 is the system's idle process, which cannot be opened.
    EXPECT_FALSE(ProcessOfThisUser(0));
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr) << "Wine makes windows only with an X server";
    EXPECT_TRUE(WindowOfThisUser(window));
    DestroyWindow(window);
    // The handle's old value is kept on purpose: once destroyed, the window has no owner to
    // compare with.
    EXPECT_FALSE(WindowOfThisUser(window));
    EXPECT_FALSE(WindowOfThisUser(nullptr));
    HANDLE token = nullptr;
    // TOKEN_QUERY is the right needed to read the user out of a token.
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    EXPECT_TRUE(TokenOfThisUser(token));
    CloseHandle(token);
    EXPECT_FALSE(TokenOfThisUser(nullptr));
}

} // namespace
} // namespace velmora::win32

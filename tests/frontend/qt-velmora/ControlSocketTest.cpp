// The control socket of a running instance: what reaches the command
// handler, and what is dropped without harm.
#include "control/ControlProtocol.h"
#include "frontend/qt-velmora/SingleInstance.h"
#include "tests/support/TempDir.h"

#include <QLocalSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <poll.h>
#include <csignal>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace velmora {
namespace {

// ----------------------------------------------------------- the socket

// A caller written by hand, so that it can send what no velmora sends. It
// runs on the test's thread and lets the instance's events run while it
// waits.
class RawCaller {
public:
    // A local connection completes in the listen queue, before the instance has accepted it. That
    // is why the constructor may block here although both ends share one thread.
    explicit RawCaller(const QString& path) {
        QObject::connect(&socket_, &QLocalSocket::readyRead, [this] { received_ += socket_.readAll(); });
        socket_.connectToServer(path);
        connected_ = socket_.waitForConnected(1000);
    }
    bool Connected() const { return connected_; }
    void Send(const QByteArray& bytes) {
        socket_.write(bytes);
        socket_.flush();
    }
    // True when the instance closed the connection within `ms`.
    bool ClosedWithin(int ms) {
        // The wait runs the event loop, which serves the instance's side as well; without it no
        // request would be read.
        return QTest::qWaitFor([this] { return socket_.state() == QLocalSocket::UnconnectedState; }, ms);
    }
    // Adds what is still in the socket's buffer to what readyRead has gathered, so bytes that came
    // just before the close are included.
    QByteArray Received() { return received_ + socket_.readAll(); }

private:
    QLocalSocket socket_;
    QByteArray received_;
    bool connected_ = false;
};

// A claimed instance in a private folder, with a handler that records its requests. The record
// shows what got through to the handler, and the result of Exchange shows what the caller was
// told.
class ControlSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The returned text is sent ahead of the final ok line; an empty string leaves ok alone.
        instance.SetCommandHandler([this](const ControlRequest& request) -> std::optional<std::string> {
            handled.push_back(request);
            if (request.verb == ControlVerb::Status) return std::string("velmora is running\n");
            return std::string();
        });
        ASSERT_EQ(instance.Claim(), SingleInstance::Outcome::First);
    }

    // Sends one request and waits for the instance to close the connection.
    QByteArray Exchange(const QByteArray& bytes, int closeWithinMs = 2000) {
        RawCaller caller(instance.SocketPath());
        EXPECT_TRUE(caller.Connected());
        caller.Send(bytes);
        EXPECT_TRUE(caller.ClosedWithin(closeWithinMs)) << bytes.toStdString();
        return caller.Received();
    }

    // Declared before the instance, which is built from this path and so must be created later and
    // destroyed first.
    fakes::TempDir dir;
    SingleInstance instance{QString::fromStdString(dir.Path().string())};
    std::vector<ControlRequest> handled;
};

TEST_F(ControlSocketTest, EachCommandReachesTheHandlerOnceAndIsAcknowledged) {
    for (const ControlRequest& request :
         {ControlRequest{ControlVerb::Next, ""}, ControlRequest{ControlVerb::Pause, ""},
          ControlRequest{ControlVerb::Resume, ""}, ControlRequest{ControlVerb::Show, ""},
          ControlRequest{ControlVerb::Quit, ""}, ControlRequest{ControlVerb::Placement, "fill"},
          ControlRequest{ControlVerb::Monitors, "span"}}) {
        // Emptied for each request, so the comparison below would also catch a second delivery.
        handled.clear();
        EXPECT_EQ(Exchange(QByteArray::fromStdString(RequestLine(request))), "ok\n");
        EXPECT_EQ(handled, std::vector<ControlRequest>{request});
    }
    EXPECT_EQ(Exchange("status\n"), "velmora is running\nok\n");
}

TEST_F(ControlSocketTest, AnythingElseIsDroppedUnansweredAndTheSocketServesOn) {
    // The entries fail through unknown words, wrong case, a trailing blank, raw bytes or excessive
    // length. The explicit length 4 is needed because that string begins with a zero byte and
    // would otherwise count as empty.
    const std::vector<QByteArray> garbage{
        "reboot\n",
        "rm -rf ~\n",
        "NEXT\n",
        "next \n",
        QByteArray("\0\xff\xfe\n", 4),
        QByteArray(static_cast<int>(kMaxRequestBytes) + 10, 'x'), // no line end within a request's length
        QByteArray(5000, 'y') + "\n",                             // a line far longer than any request
        "$(touch /tmp/velmora-pwned)\n",
    };
    for (const QByteArray& bytes : garbage) {
        EXPECT_EQ(Exchange(bytes), QByteArray()) << bytes.left(40).toStdString();
    }
    // A valid request followed by more: only the first line counts.
    EXPECT_EQ(Exchange("pause\nquit\nquit\n"), "ok\n");
    // The record has not been cleared since the test began, so this single entry also proves that
    // none of the garbage reached the handler.
    EXPECT_EQ(handled, (std::vector<ControlRequest>{{ControlVerb::Pause, ""}}));

    handled.clear();
    EXPECT_EQ(Exchange("next\n"), "ok\n");
    EXPECT_EQ(handled, (std::vector<ControlRequest>{{ControlVerb::Next, ""}}));
}

TEST_F(ControlSocketTest, ACallerThatSendsNoWholeLineIsLetGo) {
    // Both connections are open before the exchange below starts, so its success shows that an
    // idle caller does not hold up the others.
    RawCaller silent(instance.SocketPath());
    RawCaller halfway(instance.SocketPath());
    ASSERT_TRUE(silent.Connected() && halfway.Connected());
    halfway.Send("nex");
    // Others are served meanwhile.
    EXPECT_EQ(Exchange("show\n"), "ok\n");
    EXPECT_TRUE(silent.ClosedWithin(5000));
    EXPECT_TRUE(halfway.ClosedWithin(5000));
    // The unfinished nex gets no reply and is not taken for next.
    EXPECT_EQ(halfway.Received(), QByteArray());
    EXPECT_EQ(handled, (std::vector<ControlRequest>{{ControlVerb::Show, ""}}));
}

// Builds its own instance, because the fixture would set a handler. Coming forward has a separate
// callback and is answered without one, while next is closed with no reply.
TEST(ControlSocket, UntilAHandlerIsSetOnlyComingForwardIsAcknowledged) {
    fakes::TempDir dir;
    SingleInstance instance(QString::fromStdString(dir.Path().string()));
    int forward = 0;
    instance.SetOnComeForward([&] { ++forward; });
    ASSERT_EQ(instance.Claim(), SingleInstance::Outcome::First);

    RawCaller next(instance.SocketPath());
    next.Send("next\n");
    EXPECT_TRUE(next.ClosedWithin(2000));
    EXPECT_EQ(next.Received(), QByteArray());

    RawCaller comeForward(instance.SocketPath());
    comeForward.Send("come-forward\n");
    EXPECT_TRUE(comeForward.ClosedWithin(2000));
    EXPECT_EQ(comeForward.Received(), "ok\n");
    EXPECT_EQ(forward, 1);
}

// ------------------------------------------------------ lock and callers

TEST(InstanceLock, TheCommandLineFindsTheRunningInstanceAndSeesItEnd) {
    fakes::TempDir dir;
    const QString path = QString::fromStdString(dir.Path().string());
    auto running = std::make_unique<SingleInstance>(path);
    ASSERT_EQ(running->Claim(), SingleInstance::Outcome::First);

    SingleInstance caller(path);
    EXPECT_EQ(caller.Lock(), SingleInstance::Outcome::AlreadyRuns);
    EXPECT_FALSE(caller.WaitUntilEnded(100));
    // Destroying the instance is what ends it; the same kind of wait that timed out above now
    // succeeds.
    running.reset();
    EXPECT_TRUE(caller.WaitUntilEnded(1000));
    // With nobody running, the caller holds the lock: no instance starts meanwhile.
    EXPECT_EQ(caller.Lock(), SingleInstance::Outcome::First);
    SingleInstance starting(path);
    EXPECT_EQ(starting.Lock(), SingleInstance::Outcome::AlreadyRuns);
    // A lock holder that does not listen never answers.
    EXPECT_EQ(starting.Ask({ControlVerb::Status, ""}, 300), std::nullopt);
}

TEST(InstanceLock, AStartWaitsForACommandLineThatHoldsTheLockBriefly) {
    fakes::TempDir dir;
    const QString path = QString::fromStdString(dir.Path().string());
    SingleInstance probe(path);
    // A flock lock belongs to the open file description, so this separate open competes with the
    // instance below even though both are in one process.
    const int held = ::open(probe.LockPath().toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    // Claim occupies the test's thread, so the release has to come from another one. Closing the
    // only descriptor drops the lock after 300 ms.
    std::thread release([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(held);
    });
    SingleInstance starting(path);
    // Claim has to outlast those 300 ms, whereas Lock in the test above reports AlreadyRuns for a
    // held lock.
    EXPECT_EQ(starting.Claim(), SingleInstance::Outcome::First);
    release.join();
}

TEST(PeerCredentials, TheSameUserIsRecognised) {
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(PeerIsSameUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    // Credentials that cannot be read count as those of a different user.
    EXPECT_FALSE(PeerIsSameUser(-1));
}

TEST(PeerCredentials, AnotherUserIsRefused) {
    if (getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    fakes::TempDir dir;
    // A socket anyone may reach, so that only the credentials check stands
    // in the way.
    chmod(dir.Path().c_str(), 0755);
    const std::string path = dir.File("open.socket");
    const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less leaves at least one byte of the zeroed address behind the copied path, which
    // serves as its terminator.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    path.copy(address.sun_path, path.size());
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    chmod(path.c_str(), 0777);
    // Listening starts before the fork, so the child can connect at once and wait in the queue.
    ASSERT_EQ(listen(listener, 1), 0);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first, because setgid is no longer permitted once the process has given
        // up root. _exit skips the exit handlers and buffered output inherited from the parent,
        // and the codes 2 and 3 tell which step failed.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(3);
        char byte;
        (void)!read(fd, &byte, 1); // until the other side closes
        _exit(0);
    }
    // The child's connection, or its failure to connect: never a hang.
    pollfd waiting{listener, POLLIN, 0};
    // A bare accept would block for good if the child never connected, so poll limits the wait to
    // 5 seconds and -1 stands for no connection.
    const int accepted = poll(&waiting, 1, 5000) == 1 ? accept(listener, nullptr, nullptr) : -1;
    if (accepted < 0) kill(child, SIGKILL);
    ASSERT_GE(accepted, 0) << "the other user could not connect";
    EXPECT_FALSE(PeerIsSameUser(accepted));
    ::close(accepted);
    ::close(listener);
    int status = 0;
    // Has to come after the accepted socket is closed: the child's read returns only then, and
    // waiting earlier would never end.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace
} // namespace velmora

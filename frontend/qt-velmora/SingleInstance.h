// One velmora per user: an exclusive lock on a file in the user's private
// runtime directory ($XDG_RUNTIME_DIR, else /tmp/velmora-<uid>), and a local
// socket beside it through which a second start asks the running instance
// to come forward, and the command line passes its control commands.
//
// The socket answers only processes of the same user, reads at most one
// short request line per connection, and drops a connection that sends
// anything else or nothing in time.
#pragma once

#include "control/ControlProtocol.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QDeadlineTimer;
class QLocalServer;
class QLocalSocket;

namespace velmora {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,       // this process holds the lock (and, after Claim, listens)
        AlreadyRuns, // another instance holds it
        Unguarded,   // no safe place for the lock: runs without the guard
    };
    // Runs a control command in the running instance; the returned text is
    // sent back to the caller with the acknowledgement, nullopt refuses it.
    using CommandHandler = std::function<std::optional<std::string>(const ControlRequest&)>;

    // Takes the lock in `directory` (empty: RuntimeDirectory()). Nothing is
    // written when another instance holds it.
    explicit SingleInstance(QString directory = {});
    ~SingleInstance() override;

    // For a normal start: takes the lock and listens, or asks the running
    // instance forward (AlreadyRuns). A lock held only for a moment (by a
    // command line making a change) is waited for.
    Outcome Claim();
    // For the command line: takes the lock without listening (First: no
    // instance runs, and none can start while this object holds it), or
    // finds it held (AlreadyRuns).
    Outcome Lock();
    // Sends `request` to the running instance and waits up to `timeoutMs`
    // for its acknowledgement; its reply text when acknowledged.
    std::optional<std::string> Ask(const ControlRequest& request, int timeoutMs);
    // Sends `request` without waiting for an answer. True when it was sent.
    bool Tell(const ControlRequest& request, int timeoutMs);
    // Waits up to `timeoutMs` for the running instance to end (its lock
    // to become free). True when it has ended.
    bool WaitUntilEnded(int timeoutMs);

    // Called in the running instance when a second start asks it forward.
    void SetOnComeForward(std::function<void()> handler) { onComeForward_ = std::move(handler); }
    // The other commands; until a handler is set they are not acknowledged.
    void SetCommandHandler(CommandHandler handler) { onCommand_ = std::move(handler); }

    QString LockPath() const;
    QString SocketPath() const;

    // $XDG_RUNTIME_DIR when it is an absolute directory that is ours and
    // closed to others; otherwise /tmp/velmora-<uid>, created with mode
    // 0700 and used only when it is ours, not a link, and closed to others.
    // Empty when neither is usable.
    static QString RuntimeDirectory();

private:
    void Listen();
    void Accept(QLocalSocket* peer);
    void Serve(QLocalSocket* peer);
    bool LockIsFree() const;
    bool Connect(QLocalSocket& socket, const QDeadlineTimer& deadline);
    bool Send(QLocalSocket& socket, const ControlRequest& request, const QDeadlineTimer& deadline);

    QString directory_;
    int lockFd_ = -1;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onComeForward_;
    CommandHandler onCommand_;
};

// True when the process at the other end of the connected local socket
// `fd` runs as this process's user.
bool PeerIsSameUser(int fd);

} // namespace velmora

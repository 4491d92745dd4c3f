#include "frontend/qt-velmora/SingleInstance.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

constexpr char kLockName[] = "velmora.lock";
constexpr char kSocketName[] = "velmora.socket";
constexpr int kClaimTimeoutMs = 10000;
constexpr int kReplyWriteTimeoutMs = 1000;
// A caller has this long to send its request line.
constexpr int kRequestTimeoutMs = 2000;
constexpr int kRetryPauseMs = 50;

// A directory that only the user can enter: ours, a real directory, no
// access for group or others.
bool IsPrivateDirectory(const QByteArray& path) {
    struct stat info {};
    if (lstat(path.constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

int RemainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 60000));
}

int OpenLockFile(const QString& path) {
    return ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

} // namespace

bool PeerIsSameUser(int fd) {
    struct ucred credentials {};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return false;
    return credentials.uid == getuid();
}

SingleInstance::SingleInstance(QString directory) : directory_(std::move(directory)) {
    if (directory_.isEmpty()) directory_ = RuntimeDirectory();
}

SingleInstance::~SingleInstance() {
    if (server_) server_->close();
    if (lockFd_ >= 0) ::close(lockFd_);
}

QString SingleInstance::RuntimeDirectory() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && runtime.startsWith('/')) {
        struct stat info {};
        if (stat(runtime.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == getuid() &&
            (info.st_mode & 077) == 0)
            return QFile::decodeName(runtime);
    }
    const QByteArray fallback = "/tmp/velmora-" + QByteArray::number(static_cast<qulonglong>(getuid()));
    if (mkdir(fallback.constData(), 0700) != 0 && errno != EEXIST) return {};
    return IsPrivateDirectory(fallback) ? QFile::decodeName(fallback) : QString();
}

QString SingleInstance::LockPath() const { return directory_ + QLatin1Char('/') + QLatin1String(kLockName); }

QString SingleInstance::SocketPath() const {
    return directory_ + QLatin1Char('/') + QLatin1String(kSocketName);
}

SingleInstance::Outcome SingleInstance::Lock() {
    if (directory_.isEmpty()) return Outcome::Unguarded;
    if (lockFd_ >= 0) return Outcome::First;
    lockFd_ = OpenLockFile(LockPath());
    if (lockFd_ < 0) return Outcome::Unguarded;
    if (flock(lockFd_, LOCK_EX | LOCK_NB) == 0) return Outcome::First;
    const bool heldByOther = errno == EWOULDBLOCK;
    ::close(lockFd_);
    lockFd_ = -1;
    return heldByOther ? Outcome::AlreadyRuns : Outcome::Unguarded;
}

SingleInstance::Outcome SingleInstance::Claim() {
    QDeadlineTimer deadline(kClaimTimeoutMs);
    for (;;) {
        const Outcome outcome = Lock();
        if (outcome == Outcome::First) Listen();
        if (outcome != Outcome::AlreadyRuns) return outcome;
        // Fails early only when the lock has come free: its holder was not
        // an instance that listens, so the lock is tried again.
        if (Tell({ControlVerb::ComeForward, {}}, RemainingMs(deadline)) || deadline.hasExpired() ||
            !LockIsFree())
            return outcome;
    }
}

bool SingleInstance::LockIsFree() const {
    const int fd = OpenLockFile(LockPath());
    if (fd < 0) return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

bool SingleInstance::WaitUntilEnded(int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!LockIsFree()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(kRetryPauseMs);
    }
    return true;
}

void SingleInstance::Listen() {
    // The lock is ours, so a socket file left there belongs to an instance
    // that ended without cleaning up.
    QLocalServer::removeServer(SocketPath());
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(SocketPath())) return; // runs on; a second start just ends
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) Accept(peer);
    });
}

void SingleInstance::Accept(QLocalSocket* peer) {
    connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
    if (!PeerIsSameUser(static_cast<int>(peer->socketDescriptor()))) {
        peer->abort();
        peer->deleteLater();
        return;
    }
    // Never more than a request's worth is held from one caller.
    peer->setReadBufferSize(static_cast<qint64>(kMaxRequestBytes) + 1);
    // A caller that sends nothing, or no whole line, is let go.
    auto* timeout = new QTimer(peer);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, peer, [peer] { peer->abort(); });
    timeout->start(kRequestTimeoutMs);
    connect(peer, &QLocalSocket::readyRead, this, [this, peer] { Serve(peer); });
}

void SingleInstance::Serve(QLocalSocket* peer) {
    if (!peer->canReadLine()) {
        // No line end within the longest request: not a request.
        if (peer->bytesAvailable() >= static_cast<qint64>(kMaxRequestBytes)) peer->abort();
        return;
    }
    const QByteArray line = peer->readLine(static_cast<qint64>(kMaxRequestBytes) + 1);
    // One request per connection; nothing more is read from it.
    disconnect(peer, &QLocalSocket::readyRead, this, nullptr);
    if (auto* timeout = peer->findChild<QTimer*>()) timeout->stop();
    // A handler may run a nested event loop (a message box) in which the
    // caller goes away.
    const QPointer<QLocalSocket> guard(peer);
    const std::optional<ControlRequest> request = ParseRequestLine(line.toStdString());
    std::optional<std::string> reply;
    if (request && request->verb == ControlVerb::ComeForward) {
        if (onComeForward_) onComeForward_();
        reply = std::string();
    } else if (request && onCommand_) {
        reply = onCommand_(*request);
    }
    if (!guard) return;
    if (!reply) {
        peer->abort();
        return;
    }
    peer->write(QByteArray::fromStdString(ReplyFor(*reply)));
    // The command may have been Quit: the reply leaves before the event
    // loop ends.
    peer->flush();
    if (peer->bytesToWrite() > 0) peer->waitForBytesWritten(kReplyWriteTimeoutMs);
    peer->disconnectFromServer();
}

bool SingleInstance::Connect(QLocalSocket& socket, const QDeadlineTimer& deadline) {
    // The instance may hold the lock a moment before it listens; a lock
    // that comes free means nobody will.
    for (;;) {
        socket.connectToServer(SocketPath());
        if (socket.waitForConnected(RemainingMs(deadline))) return true;
        socket.abort();
        if (deadline.hasExpired() || LockIsFree()) return false;
        QThread::msleep(kRetryPauseMs);
    }
}

bool SingleInstance::Send(QLocalSocket& socket, const ControlRequest& request,
                          const QDeadlineTimer& deadline) {
    socket.write(QByteArray::fromStdString(RequestLine(request)));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(RemainingMs(deadline))) return false;
    return true;
}

bool SingleInstance::Tell(const ControlRequest& request, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    if (!Connect(socket, deadline) || !Send(socket, request, deadline)) return false;
    socket.disconnectFromServer();
    return true;
}

std::optional<std::string> SingleInstance::Ask(const ControlRequest& request, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    if (!Connect(socket, deadline) || !Send(socket, request, deadline)) return std::nullopt;
    QByteArray reply;
    const qint64 limit = static_cast<qint64>(kMaxReplyBytes) + 1;
    while (socket.state() == QLocalSocket::ConnectedState && !deadline.hasExpired() && reply.size() < limit) {
        if (!socket.waitForReadyRead(RemainingMs(deadline))) break;
        reply += socket.read(limit - reply.size());
    }
    reply += socket.read(limit - reply.size());
    if (reply.size() >= limit) return std::nullopt;
    return ParseReply(reply.toStdString());
}

} // namespace velmora

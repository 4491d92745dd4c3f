#include "frontend/qt-velmora/SingleInstance.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

constexpr char kLockName[] = "velmora.lock";
constexpr char kSocketName[] = "velmora.socket";
constexpr char kComeForward[] = "come-forward\n";
constexpr int kAskTimeoutMs = 1000;

// A directory that only the user can enter: ours, a real directory, no
// access for group or others.
bool IsPrivateDirectory(const QByteArray& path) {
    struct stat info {};
    if (lstat(path.constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

} // namespace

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
        if (stat(runtime.constData(), &info) == 0 && S_ISDIR(info.st_mode)) return QFile::decodeName(runtime);
    }
    const QByteArray fallback = "/tmp/velmora-" + QByteArray::number(static_cast<qulonglong>(getuid()));
    if (mkdir(fallback.constData(), 0700) != 0 && errno != EEXIST) return {};
    return IsPrivateDirectory(fallback) ? QFile::decodeName(fallback) : QString();
}

QString SingleInstance::LockPath() const { return directory_ + QLatin1Char('/') + QLatin1String(kLockName); }

QString SingleInstance::SocketPath() const {
    return directory_ + QLatin1Char('/') + QLatin1String(kSocketName);
}

SingleInstance::Outcome SingleInstance::Claim() {
    if (directory_.isEmpty()) return Outcome::Unguarded;
    const QByteArray lockPath = QFile::encodeName(LockPath());
    lockFd_ = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFd_ < 0) return Outcome::Unguarded;
    if (flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
        const bool heldByOther = errno == EWOULDBLOCK;
        ::close(lockFd_);
        lockFd_ = -1;
        if (!heldByOther) return Outcome::Unguarded;
        AskRunningInstance();
        return Outcome::AlreadyRuns;
    }
    Listen();
    return Outcome::First;
}

void SingleInstance::Listen() {
    // The lock is ours, so a socket file left there belongs to an instance
    // that ended without cleaning up.
    QLocalServer::removeServer(SocketPath());
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(SocketPath())) return; // runs on; a second start just ends
    connect(server_.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* peer = server_->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                if (!peer->canReadLine()) return;
                const QByteArray request = peer->readLine(64);
                peer->disconnectFromServer();
                if (request == kComeForward && onComeForward_) onComeForward_();
            });
        }
    });
}

void SingleInstance::AskRunningInstance() {
    QLocalSocket socket;
    socket.connectToServer(SocketPath(), QIODevice::WriteOnly);
    if (!socket.waitForConnected(kAskTimeoutMs)) return;
    socket.write(kComeForward);
    socket.waitForBytesWritten(kAskTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState) socket.waitForDisconnected(kAskTimeoutMs);
}

} // namespace velmora

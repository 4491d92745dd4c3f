// One velmora per user: an exclusive lock on a file in the user's runtime
// directory ($XDG_RUNTIME_DIR, else a private /tmp/velmora-<uid>), and a
// local socket beside it through which a second start asks the running
// instance to come forward.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace velmora {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        First,       // this process holds the lock and listens
        AlreadyRuns, // another instance holds it; it has been asked forward
        Unguarded,   // no safe place for the lock: runs without the guard
    };

    // Takes the lock in `directory` (empty: RuntimeDirectory()). Nothing is
    // written when another instance holds it.
    explicit SingleInstance(QString directory = {});
    ~SingleInstance() override;

    Outcome Claim();
    // Called in the running instance when a second start asks it forward.
    void SetOnComeForward(std::function<void()> handler) { onComeForward_ = std::move(handler); }

    QString LockPath() const;
    QString SocketPath() const;

    // $XDG_RUNTIME_DIR when it is an absolute directory; otherwise
    // /tmp/velmora-<uid>, created with mode 0700 and used only when it is
    // ours, not a link, and closed to others. Empty when neither is usable.
    static QString RuntimeDirectory();

private:
    void Listen();
    void AskRunningInstance();

    QString directory_;
    int lockFd_ = -1;
    std::unique_ptr<QLocalServer> server_;
    std::function<void()> onComeForward_;
};

} // namespace velmora

// One instance per user: the lock, the come-forward request and what a
// second start leaves behind.
#include "frontend/qt-velmora/SingleInstance.h"
#include "tests/support/TempDir.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace velmora {
namespace {

// Tries SingleInstance in throwaway directories: the first Claim() on a path takes the lock and
// opens the socket, and a later one finds it taken and asks the holder to come forward. The
// claimants share one process, so the request arrives only while the test runs the event loop,
// hence the qWaitFor() calls. The directory listing asks for system entries as well, because QDir
// otherwise leaves sockets out.
QStringList Entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

TEST(SingleInstance, ASecondClaimAsksTheFirstForwardAndWritesNothing) {
    fakes::TempDir dir;
    const QString path = QString::fromStdString(dir.Path().string());
    SingleInstance first(path);
    int askedForward = 0;
    first.SetOnComeForward([&] { ++askedForward; });
    ASSERT_EQ(first.Claim(), SingleInstance::Outcome::First);
    const QStringList before = Entries(path);
    EXPECT_TRUE(before.contains(QStringLiteral("velmora.lock")));
    EXPECT_TRUE(before.contains(QStringLiteral("velmora.socket")));
    // Kept, like the listing above, to show that the second claim does not touch the lock file.
    const QDateTime lockTime = QFileInfo(first.LockPath()).lastModified();

    SingleInstance second(path);
    EXPECT_EQ(second.Claim(), SingleInstance::Outcome::AlreadyRuns);
    EXPECT_TRUE(QTest::qWaitFor([&] { return askedForward == 1; }, 2000));
    EXPECT_EQ(Entries(path), before);
    EXPECT_EQ(QFileInfo(first.LockPath()).lastModified(), lockTime);
    EXPECT_EQ(QFileInfo(first.LockPath()).size(), 0);
}

TEST(SingleInstance, TheLockGoesWithTheInstanceAndALeftOverSocketIsReplaced) {
    fakes::TempDir dir;
    const QString path = QString::fromStdString(dir.Path().string());
    {
        // The inner block destroys this instance and so gives up the lock, while the directory
        // stays for the next one.
        SingleInstance first(path);
        ASSERT_EQ(first.Claim(), SingleInstance::Outcome::First);
    }
    // A socket file left by an instance that did not clean up.
    dir.Write("velmora.socket", "");
    SingleInstance next(path);
    int asked = 0;
    next.SetOnComeForward([&] { ++asked; });
    ASSERT_EQ(next.Claim(), SingleInstance::Outcome::First);
    // Reaching the new holder proves that a working socket has taken the place of the left-over
    // file.
    SingleInstance third(path);
    EXPECT_EQ(third.Claim(), SingleInstance::Outcome::AlreadyRuns);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 2000));
}

TEST(SingleInstance, AnUnusableDirectoryRunsUnguarded) {
    fakes::TempDir dir;
    const QString missing = QString::fromStdString(dir.File("no/such/dir"));
    SingleInstance instance(missing);
    EXPECT_EQ(instance.Claim(), SingleInstance::Outcome::Unguarded);
    // The directory is not made on the way: the claim gives up the guard and leaves the disk as it
    // was.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(SingleInstance, RuntimeDirectoryIsAPrivateXdgOneOrAPrivateOneInTmp) {
    fakes::TempDir dir;
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    // qgetenv() gives the same empty value for an unset variable and an empty one, so this is
    // asked separately for the restore at the end.
    const bool hadIt = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");

    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(dir.Path().string()));
    // Sets the mode outright, so the result does not hang on the umask or on how the directory was
    // made.
    chmod(dir.Path().c_str(), 0700);
    EXPECT_EQ(SingleInstance::RuntimeDirectory(), QString::fromStdString(dir.Path().string()));
    // One that others may enter is not used for the socket.
    chmod(dir.Path().c_str(), 0755);
    const QString fallback = SingleInstance::RuntimeDirectory();
    qunsetenv("XDG_RUNTIME_DIR");
    // An unset variable leads to the same fallback as one that names a directory open to others.
    EXPECT_EQ(SingleInstance::RuntimeDirectory(), fallback);
    EXPECT_EQ(fallback, QStringLiteral("/tmp/velmora-%1").arg(getuid()));
    struct stat info {};
    // lstat() does not follow links, so mode and owner are those of the entry itself.
    ASSERT_EQ(lstat(fallback.toLocal8Bit().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, getuid());

    // Later tests in this process see the old value again; if there was none, the variable is
    // already unset.
    if (hadIt) qputenv("XDG_RUNTIME_DIR", saved);
}

} // namespace
} // namespace velmora

// Runs GoogleTest inside an offscreen QApplication, so widget tests need no
// display.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Private folders: Qt keeps state of its own (file dialog settings...)
    // there, and nothing of the user's is read or written.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/velmora-qt-test-XXXXXX"));
    if (home.isValid()) {
        const QByteArray root = home.path().toLocal8Bit();
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("HOME", root);
        qputenv("XDG_RUNTIME_DIR", root + "/runtime");
        qputenv("XDG_CONFIG_HOME", root + "/config");
        qputenv("XDG_DATA_HOME", root + "/data");
        qputenv("XDG_CACHE_HOME", root + "/cache");
        // No session bus: nothing is asked of (or started for) the user's.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + root + "/no-bus");
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

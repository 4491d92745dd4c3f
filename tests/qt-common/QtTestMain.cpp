// Runs GoogleTest inside an offscreen QApplication, so widget tests need no
// display.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A private runtime directory keeps Qt from warning about (or using)
    // the session's own.
    QTemporaryDir runtime(QDir::tempPath() + QStringLiteral("/velmora-qt-test-XXXXXX"));
    if (runtime.isValid()) qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

// Helpers for the view tests: the main window wired to its logic over the
// in-memory platform, and a way to act on a modal window once it is open.
#pragma once

#include "app/WallpaperDlg.h"
#include "frontend/qt-velmora/QtMainWindow.h"
#include "tests/support/FakeServices.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>

// Readable QStrings in test failure messages.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace velmora::qttest {

// Waits (inside the modal loop that is about to start) for a modal window
// and hands it to `act`, which must close it.
inline void WhenModalOpens(std::function<void(QWidget*)> act) {
    auto poll = std::make_shared<std::function<void()>>();
    auto tries = std::make_shared<int>(0);
    *poll = [act, poll, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) {
            if (++*tries < 500) QTimer::singleShot(5, *poll);
            return;
        }
        act(modal);
        *poll = nullptr;
    };
    QTimer::singleShot(0, *poll);
}

class MainWindowFixture : public ::testing::Test {
protected:
    MainWindowFixture() {
        logic = std::make_unique<CWallpaperDlg>(fake, window);
        window.SetLogic(logic.get());
        // The test's event loops must keep running after an Exit.
        window.SetExitHandler([](int) {});
        // A session with a notification area, unless a test says otherwise.
        window.SetTrayHostProbe([] { return true; });
    }
    ~MainWindowFixture() override { window.SetLogic(nullptr); }

    // Start-up as the program does it; the boxes and writes it made are
    // forgotten so that tests see only their own.
    void Start() {
        window.Start();
        fake.messages.shown.clear();
        fake.store.writes.clear();
        fake.wallpaper.paths.clear();
    }

    std::string ListPath() const { return logic->List().listPath; }

    fakes::FakeServices fake;
    QtMainWindow window;
    std::unique_ptr<CWallpaperDlg> logic;
};

} // namespace velmora::qttest

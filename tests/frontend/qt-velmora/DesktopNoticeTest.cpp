// A notice shows without holding up the program: in a message box that is
// not modal when there is no tray to show a balloon.
#include "frontend/qt-velmora/DesktopNotice.h"
#include "frontend/qt-velmora/TrayIcon.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>

#include <gtest/gtest.h>

namespace velmora {
namespace {

QMessageBox* ShownBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
    }
    return nullptr;
}

TEST(DesktopNoticeTest, WithoutATrayAMessageBoxShowsAndTheCallReturns) {
    QWidget owner;
    TrayIcon tray(nullptr);
    QPixmap pixels(16, 16);
    pixels.fill(Qt::blue);
    tray.Add(QIcon(pixels), "Velmora");
    // The offscreen platform has no tray, so the icon cannot take a balloon.
    EXPECT_EQ(ShowDesktopNotice(tray, &owner, "Velmora", "\"pcmanfm\" is not installed."),
              NoticeShownAs::MessageBox);
    QPointer<QMessageBox> box = ShownBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "\"pcmanfm\" is not installed.");
    EXPECT_EQ(box->windowTitle(), "Velmora");
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    box->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(box.isNull());
}

} // namespace
} // namespace velmora

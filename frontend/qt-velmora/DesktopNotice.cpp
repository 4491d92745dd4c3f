/*
 * Shows a warning through the tray icon if that is visible and can show messages, otherwise in a
 * box, and tells the caller which it was.
 */
#include "frontend/qt-velmora/DesktopNotice.h"

#include "frontend/qt-velmora/TrayIcon.h"

#include <QMessageBox>
#include <QSystemTrayIcon>

namespace velmora {

NoticeShownAs ShowDesktopNotice(TrayIcon& tray, QWidget* parent, const QString& title, const QString& text) {
    QSystemTrayIcon* icon = tray.Icon();
    if (icon && icon->isVisible() && QSystemTrayIcon::isSystemTrayAvailable() &&
        QSystemTrayIcon::supportsMessages()) {
        icon->showMessage(title, text, QSystemTrayIcon::Warning, 20000);
        return NoticeShownAs::TrayBalloon;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, parent);
    // show() returns at once, so the box must outlive this call; it frees itself on closing, even
    // without a parent.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    return NoticeShownAs::MessageBox;
}

} // namespace velmora

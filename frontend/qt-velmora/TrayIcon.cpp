/*
 * Shows a tray icon and calls one handler when the user double-clicks it. Add creates the icon and
 * connects its activations, and Remove destroys it, after which Add may be called again. What
 * counts as a double click depends on the kind of tray host, which is looked up over D-Bus when
 * the icon is added.
 */
#include "frontend/qt-velmora/TrayIcon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QSystemTrayIcon>

namespace velmora {

TrayIcon::TrayIcon(Handler handler, QObject* parent) : QObject(parent), handler_(std::move(handler)) {}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::StatusNotifierHostPresent() {
    const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
    QDBusConnection bus = QDBusConnection::sessionBus();
    // A missing session bus, an unregistered watcher or an unreadable property all give false.
    if (!bus.isConnected() || !bus.interface()) return false;
    if (!bus.interface()->isServiceRegistered(watcher).value()) return false;
    QDBusInterface interface(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
    return interface.property("IsStatusNotifierHostRegistered").toBool();
}

bool TrayIcon::HostPresent() {
    // Qt looks for the XEmbed tray's selection owner each time it is asked.
    return StatusNotifierHostPresent() || QSystemTrayIcon::isSystemTrayAvailable();
}

bool TrayIcon::IsDoubleClick(int reason, bool activationIsDoubleClick) {
    return reason == QSystemTrayIcon::DoubleClick ||
           (reason == QSystemTrayIcon::Trigger && activationIsDoubleClick);
}

void TrayIcon::Add(const QIcon& icon, const QString& tip) {
    // A second Add changes nothing, not even the icon or the tip.
    if (icon_) return;
    // The answer is kept for the life of this icon; a host that starts later counts only after
    // Remove and another Add.
    activationIsDoubleClick_ = StatusNotifierHostPresent();
    icon_ = std::make_unique<QSystemTrayIcon>(icon);
    tip_ = tip;
    icon_->setToolTip(tip_);
    if (menu_) icon_->setContextMenu(menu_);
    connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // A plain left click (Trigger) runs the handler only when a StatusNotifierItem host was
        // found; otherwise a real DoubleClick is needed.
        if (handler_ && IsDoubleClick(reason, activationIsDoubleClick_)) handler_();
    });
    icon_->show();
}

void TrayIcon::SetToolTip(const QString& tip) {
    tip_ = tip;
    if (icon_) icon_->setToolTip(tip_);
}

void TrayIcon::Remove() {
    if (!icon_) return;
    icon_->hide();
    icon_.reset();
}

} // namespace velmora

// The notification-area icon: QSystemTrayIcon, which docks in XEmbed trays
// and registers with StatusNotifierItem hosts. A double click (or the one
// activation such hosts report) is handed on; the menu opens by itself.
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QIcon;
class QMenu;
class QSystemTrayIcon;

namespace velmora {

class TrayIcon : public QObject {
    Q_OBJECT
public:
    // Called when the icon is double-clicked.
    using Handler = std::function<void()>;

    explicit TrayIcon(Handler handler, QObject* parent = nullptr);
    ~TrayIcon() override;

    // Adds the icon; a desktop without a tray host is not reported (the icon
    // docks when a host appears later, where the platform allows it).
    void Add(const QIcon& icon, const QString& tip);
    void Remove();
    // The menu the icon opens on a right click (exported to
    // StatusNotifierItem hosts); set before Add. Not owned.
    void SetMenu(QMenu* menu) { menu_ = menu; }
    // Replaces the tooltip of the added icon.
    void SetToolTip(const QString& tip);
    bool IsAdded() const { return icon_ != nullptr; }
    QSystemTrayIcon* Icon() const { return icon_.get(); }

    // True when the session has a notification area: a StatusNotifierItem
    // host or an XEmbed tray.
    static bool HostPresent();

    // True when a StatusNotifierItem host serves this session: such hosts
    // report a plain activation (a left click) and no double click, so the
    // activation then stands for the double click.
    static bool StatusNotifierHostPresent();

    // Whether one of QSystemTrayIcon's activation reasons is the double click.
    static bool IsDoubleClick(int reason, bool activationIsDoubleClick);

private:
    Handler handler_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    QMenu* menu_ = nullptr;
    QString tip_;
    bool activationIsDoubleClick_ = false;
};

} // namespace velmora

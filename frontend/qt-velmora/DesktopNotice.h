// A notice that needs no answer, such as a wallpaper change that did not
// reach the desktop: a balloon of the tray icon where a tray shows one,
// otherwise a message box that does not hold up the program.
#pragma once

#include <QString>

class QWidget;

namespace velmora {

class TrayIcon;

enum class NoticeShownAs { TrayBalloon, MessageBox };

// Shows `text` under `title`; the message box, when it comes to that, is
// owned by `parent` and deletes itself once closed.
NoticeShownAs ShowDesktopNotice(TrayIcon& tray, QWidget* parent, const QString& title, const QString& text);

} // namespace velmora

// A private X desktop for end-to-end tests: an Xvfb server on a free display
// number, a tray host, and private XDG folders, with helpers that ask the X
// server what it shows.
#pragma once

#include "tests/support/TempDir.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::e2e {

// The programs the desktop needs; empty when all are there, else the
// missing ones.
QStringList MissingPrograms(const QStringList& programs);

class VirtualDesktop {
public:
    VirtualDesktop();
    ~VirtualDesktop();
    VirtualDesktop(const VirtualDesktop&) = delete;
    VirtualDesktop& operator=(const VirtualDesktop&) = delete;

    // The size of the screen Start makes (800 x 600 unless set before).
    void SetScreenSize(int width, int height) {
        screenSize_ = QStringLiteral("%1x%2x24").arg(width).arg(height);
    }
    // Starts the X server (and a tray host when `withTray`). False with
    // `error` set when it could not. The server keeps its state (monitors
    // set with xrandr, say) when its last client leaves.
    bool Start(bool withTray, QString& error);

    // The environment for programs on this desktop: its DISPLAY, private
    // XDG folders and HOME, no session bus, no desktop environment.
    QProcessEnvironment Environment() const { return environment_; }
    const fakes::TempDir& Dir() const { return dir_; }
    std::string ConfigHome() const { return dir_.File("config"); }
    std::string DataHome() const { return dir_.File("data"); }

    // Runs an X client to its end and returns its standard output (empty
    // when it failed).
    QString Run(const QString& program, const QStringList& arguments, int timeoutMs = 10000) const;

    // The root window property `name` as xprop prints it, empty when unset.
    QString RootProperty(const QString& name) const;
    // The colour of one pixel of the root window's contents, as #RRGGBB.
    QString RootPixel(int x, int y) const;
    // Ids of top-level windows titled `titlePattern` (a regular
    // expression), visible ones only when `visibleOnly`.
    QStringList WindowsNamed(const QString& titlePattern, bool visibleOnly) const;
    // Ids of the visible windows whose class matches `classPattern`.
    QStringList VisibleWindowsOfClass(const QString& classPattern) const;
    // True when a window of `windowClass` is docked inside the tray host.
    bool DockedInTray(const QString& windowClass) const { return !DockedWindow(windowClass).isEmpty(); }
    // The id of the window of `windowClass` docked in the tray host; empty
    // when there is none.
    QString DockedWindow(const QString& windowClass) const;
    // Clicks mouse `button` (1 left, 3 right) in the middle of a small
    // window. False when xdotool failed.
    bool ClickOn(const QString& windowId, int button) const;
    // Types keys (xdotool names: Down, Return, Escape) into whatever has the
    // keyboard. False when xdotool failed.
    bool PressKeys(const QStringList& keys) const;

    // Polls `condition` every 20 ms until it holds or `timeoutMs` passes.
    static bool WaitFor(const std::function<bool()>& condition, int timeoutMs);

private:
    void Stop(QProcess& process);
    // True when a tray host owns the screen's tray selection.
    bool TrayClaimed() const;
    // Runs a program to its end; true when it exited with 0.
    bool Succeeds(const QString& program, const QStringList& arguments) const;

    fakes::TempDir dir_;
    QProcessEnvironment environment_;
    int display_ = -1;
    QString screenSize_ = QStringLiteral("800x600x24");
    QProcess server_;
    QProcess tray_;
};

} // namespace velmora::e2e

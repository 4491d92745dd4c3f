/*
 * Builds a throwaway X desktop for one test from an Xvfb server, an optional tray host and a set
 * of private folders. The server reports its display number, and from that comes the environment
 * that the tray host and each command line tool run later are given, so the queries and input
 * methods are of use only after a successful start. Queries read the text output of X tools, while
 * clicks and keys go through xdotool. Failures come back as false or as an empty result. X
 * programs react in their own time, so a query often has to be repeated through the polling wait
 * until it holds.
 */
#include "tests/e2e/VirtualDesktop.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora::e2e {

// Searches the PATH of the test process itself and keeps the order of the names given.
QStringList MissingPrograms(const QStringList& programs) {
    QStringList missing;
    for (const QString& program : programs)
        if (QStandardPaths::findExecutable(program).isEmpty()) missing << program;
    return missing;
}

// The condition is called repeatedly and never interrupted, so it must bear repetition, and a slow
// one can overrun the timeout.
bool VirtualDesktop::WaitFor(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        if (condition()) return true;
        QThread::msleep(20);
    }
    // A last look after the deadline counts a condition that came true during the final sleep;
    // with a timeout of 0 it is the only look.
    return condition();
}

VirtualDesktop::VirtualDesktop() {
    for (const char* folder : {"runtime", "config", "data", "cache", "home"})
        QDir().mkpath(QString::fromStdString(dir_.File(folder)));
    // The XDG rules want the runtime folder open to its owner alone, while mkpath leaves the mode
    // to the umask.
    chmod(dir_.File("runtime").c_str(), 0700);
}

// The tray host is a client of the server, so it ends first, while its connection still stands.
VirtualDesktop::~VirtualDesktop() {
    Stop(tray_);
    Stop(server_);
}

// Returns at once for a process that never ran or has already ended, so the destructor may call it
// again after a failed start. The polite request comes first because it lets the X server remove
// its lock file and socket.
void VirtualDesktop::Stop(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

// Sets `error` only when it returns false. If the tray host fails, the server keeps running until
// the destructor.
bool VirtualDesktop::Start(bool withTray, QString& error) {
    // The server picks a free display number itself and writes it to its
    // standard output (-displayfd 1), so test programs running at the same
    // time never race for one.
    server_.setProgram(QStringLiteral("Xvfb"));
    // Without -noreset the server would reset each time its last client left, and short-lived
    // tools such as xprop would wipe the root window's properties that way.
    server_.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                          QStringLiteral("0"), screenSize_, QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-noreset")});
    // Only standard output is captured, so server messages cannot mix with the display number.
    server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server_.start();
    QByteArray announced;
    if (server_.waitForStarted(5000)) {
        WaitFor(
            [&] {
                // No event loop runs here, so this call is what fetches the output. Reading goes
                // on to the newline because the number may arrive in pieces: a "1" could be the
                // start of "12".
                server_.waitForReadyRead(50);
                announced += server_.readAllStandardOutput();
                return announced.contains('\n') || server_.state() == QProcess::NotRunning;
            },
            20000);
    }
    bool numberOk = false;
    // Silence from the server gives an empty text, which fails to convert; "99" and a newline give
    // 99, hence DISPLAY ":99".
    const int number = announced.trimmed().toInt(&numberOk);
    if (!numberOk || server_.state() != QProcess::Running) {
        Stop(server_);
        error = QStringLiteral("no X server could be started");
        return false;
    }
    display_ = number;

    environment_ = QProcessEnvironment::systemEnvironment();
    // These describe the session the tests are run from. Left in place, they could steer a program
    // to that session's display or platform instead of the private server.
    for (const char* name : {"WAYLAND_DISPLAY", "XDG_CURRENT_DESKTOP", "XDG_SESSION_TYPE", "DESKTOP_SESSION",
                             "SWAYSOCK", "QT_QPA_PLATFORM", "XAUTHORITY"})
        environment_.remove(QString::fromLatin1(name));
    environment_.insert(QStringLiteral("DISPLAY"), QStringLiteral(":%1").arg(display_));
    environment_.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromStdString(dir_.File("runtime")));
    environment_.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(ConfigHome()));
    environment_.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(DataHome()));
    environment_.insert(QStringLiteral("XDG_CACHE_HOME"), QString::fromStdString(dir_.File("cache")));
    environment_.insert(QStringLiteral("HOME"), QString::fromStdString(dir_.File("home")));
    // No session bus: the tray icon docks through XEmbed, and no bus
    // daemon is started on our behalf.
    environment_.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                        QStringLiteral("unix:path=") + QString::fromStdString(dir_.File("no-bus")));

    if (withTray) {
        tray_.setProcessEnvironment(environment_);
        tray_.setProgram(QStringLiteral("trayer"));
        tray_.setArguments({QStringLiteral("--edge"), QStringLiteral("bottom"), QStringLiteral("--align"),
                            QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("pixel"),
                            QStringLiteral("--width"), QStringLiteral("120"), QStringLiteral("--height"),
                            QStringLiteral("24")});
        tray_.setStandardOutputFile(QProcess::nullDevice());
        tray_.setStandardErrorFile(QProcess::nullDevice());
        tray_.start();
        // Each stage is tried only if the one before held: process started, window present, tray
        // selection owned.
        if (!tray_.waitForStarted(5000) ||
            !WaitFor(
                [&] {
                    return !Run(QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--class"),
                                 QStringLiteral("trayer")})
                                .isEmpty();
                },
                30000) ||
            !WaitFor([&] { return TrayClaimed(); }, 30000)) {
            error = QStringLiteral("the tray host did not start");
            return false;
        }
    }
    return true;
}

bool VirtualDesktop::TrayClaimed() const {
    // A program looks for a notification area once, at start: the host has
    // its window well before it owns the tray selection, and a program
    // started in between finds no tray.
    Display* display = XOpenDisplay(QStringLiteral(":%1").arg(display_).toLocal8Bit().constData());
    if (!display) return false;
    // False creates the atom if nobody has yet, so the owner query gets a valid atom and simply
    // finds no owner. The S0 suffix is screen 0, the one the server was given.
    const Atom selection = XInternAtom(display, "_NET_SYSTEM_TRAY_S0", False);
    const bool owned = XGetSelectionOwner(display, selection) != None;
    XCloseDisplay(display);
    return owned;
}

// A failed start, a timeout, a crash and a non-zero exit code all give an empty text, the same as
// a successful run that printed nothing.
QString VirtualDesktop::Run(const QString& program, const QStringList& arguments, int timeoutMs) const {
    QProcess process;
    process.setProcessEnvironment(environment_);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

QString VirtualDesktop::RootProperty(const QString& name) const {
    const QString line = Run(QStringLiteral("xprop"), {QStringLiteral("-root"), name}).trimmed();
    // xprop can exit with 0 though the property is missing, so its wording decides. The result is
    // the whole line, not just the value.
    if (line.isEmpty() || line.contains(QStringLiteral("not found")) ||
        line.contains(QStringLiteral("no such atom")))
        return {};
    return line;
}

QString VirtualDesktop::RootPixel(int x, int y) const {
    // ImageMagick prints one line per pixel: "0,0: (r,g,b)  #RRGGBB  srgb(...)".
    const QString text = Run(QStringLiteral("import"),
                             {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("-crop"),
                              QStringLiteral("1x1+%1+%2").arg(x).arg(y), QStringLiteral("-depth"),
                              QStringLiteral("8"), QStringLiteral("txt:-")});
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("#([0-9A-Fa-f]{6})\\b")).match(text);
    // Upper case lets callers compare with texts such as "#14C828". An empty result, when no
    // picture could be taken, equals no colour.
    return match.hasMatch() ? QStringLiteral("#") + match.captured(1).toUpper() : QString();
}

// Asking with and without `visibleOnly` tells a hidden window from a destroyed one. Skipping empty
// parts makes no match an empty list, not a list holding one empty text.
QStringList VirtualDesktop::WindowsNamed(const QString& titlePattern, bool visibleOnly) const {
    QStringList arguments{QStringLiteral("search")};
    if (visibleOnly) arguments << QStringLiteral("--onlyvisible");
    arguments << QStringLiteral("--name") << titlePattern;
    return Run(QStringLiteral("xdotool"), arguments).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList VirtualDesktop::VisibleWindowsOfClass(const QString& classPattern) const {
    return Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                           QStringLiteral("--class"), classPattern})
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString VirtualDesktop::DockedWindow(const QString& windowClass) const {
    // The tray host's windows, each with its children: a docked icon is a
    // child window of the host that belongs to the program. xwininfo prints
    // each as `0x1e00003 "title": ("name" "class")  22x22+0+0  +778+576`.
    const QStringList hosts =
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("trayer")})
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The quotes make the whole name match: "velmora" does not find a longer name that merely
    // contains it.
    const QString needle = QStringLiteral("\"%1\"").arg(windowClass);
    for (const QString& host : hosts) {
        const QString tree =
            Run(QStringLiteral("xwininfo"), {QStringLiteral("-tree"), QStringLiteral("-id"), host});
        // The text before the child list describes the host itself and must not match. A host that
        // vanished since the search gives an empty text and is passed over.
        const int children = tree.indexOf(QStringLiteral("child"));
        if (children < 0) continue;
        // The first field is the id in hexadecimal, as in 0x1e00003, whereas xdotool's searches
        // print decimal ids; the two cannot be compared as text.
        for (const QString& line : tree.mid(children).split(QLatin1Char('\n')))
            if (line.contains(needle)) return line.trimmed().section(QLatin1Char(' '), 0, 0);
    }
    return {};
}

// Meant for actions that print nothing, where the empty text from Run could not tell success from
// failure.
bool VirtualDesktop::Succeeds(const QString& program, const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(environment_);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The point (6,6) counts from the window's own corner, which lies inside a 22 x 22 icon. True
// means xdotool succeeded, not that the program has reacted.
bool VirtualDesktop::ClickOn(const QString& windowId, int button) const {
    return Succeeds(QStringLiteral("xdotool"),
                    {QStringLiteral("mousemove"), QStringLiteral("--window"), windowId, QStringLiteral("6"),
                     QStringLiteral("6"), QStringLiteral("click"), QString::number(button)});
}

// No window is named, so the keys go wherever the keyboard input goes at that moment, such as an
// open menu. The delay of 80 ms spaces them out for the receiving program.
bool VirtualDesktop::PressKeys(const QStringList& keys) const {
    return Succeeds(
        QStringLiteral("xdotool"),
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("80")} + keys);
}

} // namespace velmora::e2e

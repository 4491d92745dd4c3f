// A stand-in for the desktop portal's Settings interface on the session
// bus that DBUS_SESSION_BUS_ADDRESS names, for the look tests. It answers
// ReadOne and Read for org.freedesktop.appearance color-scheme (with
// --old, Read only, as portals before ReadOne), starting at the scheme
// given as its first argument. Each number read from its standard input
// becomes the scheme and is announced with SettingChanged; it prints
// "ready" once it owns the portal's name and "set N" after each signal.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

constexpr char kPath[] = "/org/freedesktop/portal/desktop";
constexpr char kInterface[] = "org.freedesktop.portal.Settings";

// Registered as a virtual object, so Qt passes calls on its path to handleMessage and asks
// introspect for the description. readOne_ steers both, which keeps the described methods and the
// answered ones the same.
class Settings final : public QDBusVirtualObject {
public:
    Settings(unsigned scheme, bool readOne) : scheme_(scheme), readOne_(readOne) {}

    // scheme_ changes before the signal goes out, so a client that reads again on hearing it gets
    // the new value.
    void Set(unsigned scheme) {
        scheme_ = scheme;
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, "SettingChanged");
        // The QDBusVariant wrapper makes the third argument a D-Bus variant; the bare number would
        // be sent as a plain unsigned integer and not match the declared type v.
        signal << QString("org.freedesktop.appearance") << QString("color-scheme")
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme)));
        QDBusConnection::sessionBus().send(signal);
    }

    QString introspect(const QString&) const override {
        return QString(
                   "<interface name=\"%1\">"
                   "<method name=\"Read\"><arg type=\"s\" direction=\"in\"/><arg type=\"s\" "
                   "direction=\"in\"/>"
                   "<arg type=\"v\" direction=\"out\"/></method>"
                   "%2"
                   "<signal name=\"SettingChanged\"><arg type=\"s\"/><arg type=\"s\"/><arg "
                   "type=\"v\"/></signal>"
                   "</interface>")
            .arg(kInterface)
            .arg(readOne_ ? "<method name=\"ReadOne\"><arg type=\"s\" direction=\"in\"/>"
                            "<arg type=\"s\" direction=\"in\"/><arg type=\"v\" direction=\"out\"/></method>"
                          : "");
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.interface() != kInterface) return false;
        const QList<QVariant> arguments = message.arguments();
        const bool known = arguments.size() == 2 && arguments[0].toString() == "org.freedesktop.appearance" &&
                           arguments[1].toString() == "color-scheme";
        const QVariant value = QVariant::fromValue(scheme_);
        if (message.member() == "ReadOne" && readOne_ && known) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
        } else if (message.member() == "Read" && known) {
            // Read wraps the value twice and ReadOne once: scheme 1 goes out here as a variant
            // holding a variant holding 1, and above as a variant holding 1.
            const QVariant inner = QVariant::fromValue(QDBusVariant(value));
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(inner))));
        } else {
            // With --old a ReadOne call lands here as well, so a client sees an error and can fall
            // back to Read.
            connection.send(
                message.createErrorReply("org.freedesktop.portal.Error.NotFound", "no such setting"));
        }
        return true;
    }

private:
    unsigned scheme_;
    bool readOne_;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const unsigned scheme = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 0;
    const bool old = argc > 2 && std::strcmp(argv[2], "--old") == 0;
    Settings settings(scheme, !old);
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is registered before the name, so whoever sees the name appear finds the object
    // already in place.
    if (!bus.registerVirtualObject(kPath, &settings) ||
        !bus.registerService("org.freedesktop.portal.Desktop")) {
        std::fprintf(stderr, "stand-in portal: cannot register on the session bus\n");
        return 1;
    }
    std::printf("ready\n");
    // Output to a pipe is fully buffered, so without the flush a waiting test would not see the
    // line.
    std::fflush(stdout);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        // End of input or a failed read ends the program, so it goes away when the other end of
        // its input is closed.
        if (got <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        // A read can stop in the middle of a line: after 1, a line break and 2, the scheme becomes
        // 1 and the 2 stays in pending until its own line break arrives. The erase runs after the
        // body, which still needs the line at the front.
        for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const unsigned next = static_cast<unsigned>(std::atoi(pending.substr(0, end).c_str()));
            settings.Set(next);
            std::printf("set %u\n", next);
            std::fflush(stdout);
        }
    });
    return app.exec();
}

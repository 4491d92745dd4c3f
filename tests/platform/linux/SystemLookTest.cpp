// The look from a stand-in portal and from GNOME's key, each on a private
// session bus of its own, and the parsing of what gdbus and gsettings say.
#include "PlatformTestSupport.h"

#include "platform/linux/SystemLook.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Exercises the code that finds out whether the desktop wants a light or dark look, first on plain
// text and then on a live session bus. The bus tests start their own dbus-daemon, point the
// environment at it, and then run a portal program or set GNOME's key; ReadSystemLook and
// LookWatch have to find these through the environment. So the folders, the daemon and the bus
// address come first, in that order, and a reader or watch is made last. Nothing reports when a
// watch has subscribed, so changes are provoked repeatedly until one is announced or time runs
// out.
extern char** environ;

namespace velmora {
namespace {

using linux_desktop::LookOrigin;
using linux_desktop::LookReading;
using linux_desktop::LookWatch;
using linux_desktop::ReadSystemLook;
using namespace std::chrono_literals;

// ------------------------------------------------------------------ parsing

TEST(SystemLookParsingTest, RepliesAndLinesGiveTheirLook) {
    struct Case {
        const char* text;
        std::optional<Look> portal, gnome, line;
    };
    const std::optional<Look> none;
    // All three parsers get every text, so a row also says which of them must refuse it. The
    // 'contrast' signal shows the difference: the reply parser looks at the value alone and says
    // Dark for <uint32 1>, while the line parser checks the setting's name too and says nothing.
    const Case cases[] = {
        {"(<uint32 1>,)\n", Look::Dark, none, none},
        {"(<uint32 0>,)\n", Look::Light, none, none},
        {"(<uint32 2>,)\n", Look::Light, none, none},
        {"(<<uint32 1>>,)\n", Look::Dark, none, none}, // Read of an older portal
        {"(<'dark'>,)\n", none, none, none},
        {"'prefer-dark'\n", none, Look::Dark, none},
        {"'prefer-light'\n", none, Look::Light, none},
        {"'default'\n", none, Look::Light, none},
        {"'dark'\n", none, none, none},
        {"/org/freedesktop/portal/desktop: org.freedesktop.portal.Settings.SettingChanged "
         "('org.freedesktop.appearance', 'color-scheme', <uint32 1>)",
         Look::Dark, none, Look::Dark},
        {"/org/freedesktop/portal/desktop: org.freedesktop.portal.Settings.SettingChanged "
         "('org.freedesktop.appearance', 'contrast', <uint32 1>)",
         Look::Dark, none, none},
        {"/org/freedesktop/portal/desktop: org.freedesktop.portal.Settings.SettingChanged "
         "('org.gnome.desktop.interface', 'color-scheme', <'prefer-dark'>)",
         none, none, none},
        {"color-scheme: 'prefer-dark'", none, none, Look::Dark},
        {"color-scheme: 'default'", none, none, Look::Light},
        {"Monitoring signals on object /org/freedesktop/portal/desktop", none, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(linux_desktop::LookOfPortalReply(c.text), c.portal);
        EXPECT_EQ(linux_desktop::LookOfGnomeScheme(c.text), c.gnome);
        EXPECT_EQ(linux_desktop::LookOfMonitorLine(c.text), c.line);
    }
}

// ---------------------------------------------------------- private buses

// A program of the test with pipes to its standard input and output.
class Program {
public:
    // If a pipe or the start fails, pid_ stays or becomes -1 and Started() is false. The pipes are
    // close-on-exec, so the child keeps just the two ends copied onto its standard input and
    // output, as dup2 leaves that flag off the copies.
    explicit Program(const std::vector<std::string>& argv) {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        std::vector<char*> arguments;
        // posix_spawnp wants writable pointers but does not write through them; argv outlives the
        // call, so they stay valid.
        for (const std::string& a : argv) arguments.push_back(const_cast<char*>(a.c_str()));
        arguments.push_back(nullptr);
        // The child gets the environment of this moment, including what ScopedEnv has set. A
        // failure comes back as the result, and pid_ is then unspecified, hence the reset.
        if (::posix_spawnp(&pid_, arguments[0], &actions, nullptr, arguments.data(), environ) != 0) pid_ = -1;
        // The child's ends are closed here as well: while the parent still held out[1], reading
        // output_ would not see the end of the output.
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    // Closing the input first lets a child that reads it see the end. The wait after SIGTERM has
    // no time limit, so a program run here has to end on that signal.
    ~Program() {
        if (input_ >= 0) ::close(input_);
        if (output_ >= 0) ::close(output_);
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
    }
    bool Started() const { return pid_ > 0; }
    void Write(const std::string& text) {
        EXPECT_EQ(::write(input_, text.data(), text.size()), ssize_t(text.size()));
    }
    // The next line it prints (without its end); empty after 20 s or at its end.
    std::string ReadLine() {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        std::string line;
        // Polling in slices of 100 ms keeps the deadline working for a silent program. Single
        // bytes are read so that nothing after the newline is taken from the next call.
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd wait{output_, POLLIN, 0};
            if (::poll(&wait, 1, 100) <= 0) continue;
            char c = 0;
            if (::read(output_, &c, 1) != 1) break;
            if (c == '\n') return line;
            line += c;
        }
        // Text without a closing newline is returned too, when the output ends or the time is up.
        return line;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
};

// A private session bus that starts nothing but dconf's service, with
// private home, configuration and runtime folders.
class PrivateBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The daemon puts its socket into this folder, so it has to exist before the daemon
        // starts.
        ASSERT_EQ(::mkdir(dir.File("runtime").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(dir.File("services").c_str(), 0700), 0);
        std::ofstream(dir.File("services/ca.desrt.dconf.service"))
            << "[D-BUS Service]\nName=ca.desrt.dconf\nExec=/usr/libexec/dconf-service\n";
        // Both streams are temporaries that close at the end of their statement, so the daemon
        // finds complete files. The single servicedir keeps the machine's own portal from being
        // started on this bus.
        std::ofstream(dir.File("bus.conf"))
            << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
               " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
               "<busconfig><type>session</type><listen>unix:dir="
            << dir.File("runtime") << "</listen><servicedir>" << dir.File("services")
            << "</servicedir><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
               "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
        // With --nofork the daemon stays the direct child that ~Program stops, and
        // --print-address=1 sends the address it chose to the pipe read below.
        daemon_ = std::make_unique<Program>(std::vector<std::string>{
            "dbus-daemon", "--nofork", "--print-address=1", "--config-file=" + dir.File("bus.conf")});
        ASSERT_TRUE(daemon_->Started());
        const std::string address = daemon_->ReadLine();
        ASSERT_FALSE(address.empty()) << "dbus-daemon gave no address";
        bus_ = std::make_unique<test::ScopedEnv>("DBUS_SESSION_BUS_ADDRESS", address);
    }

    // The stand-in portal, once it owns the portal's name.
    std::unique_ptr<Program> StartPortal(unsigned scheme, bool old = false) {
        // The portal lives as long as the returned object. Its "ready" line is awaited so that a
        // reader started afterwards finds the name owned.
        std::vector<std::string> argv{VELMORA_STAND_IN_PORTAL, std::to_string(scheme)};
        if (old) argv.push_back("--old");
        auto portal = std::make_unique<Program>(argv);
        EXPECT_EQ(portal->ReadLine(), "ready");
        return portal;
    }

    // Waits for `watch` to announce `expected`, doing `poke` again while
    // the monitor may not have subscribed yet.
    static bool Announces(LookWatch& watch, Look expected, const std::function<void()>& poke) {
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        std::optional<Look> last;
        while (std::chrono::steady_clock::now() < deadline) {
            // Poked before each wait of up to 300 ms, as a change made before the subscription is
            // lost. Another look than the expected one does not end the loop, and a negative
            // descriptor gives up at once.
            poke();
            pollfd wait{watch.Descriptor(), POLLIN, 0};
            if (watch.Descriptor() < 0) return false;
            if (::poll(&wait, 1, 300) > 0) {
                if (const std::optional<Look> look = watch.ReadChanges()) last = look;
                if (last == expected) return true;
            }
        }
        return false;
    }

    static void Gsettings(const char* value) {
        EXPECT_TRUE(linux_desktop::RunBounded(
                        {"gsettings", "set", "org.gnome.desktop.interface", "color-scheme", value}, 20s)
                        .Succeeded());
    }

    // Declared first because the variables below take their paths from it, and so removed last,
    // after bus_ has restored the address and daemon_ has stopped.
    test::TempDir dir;
    test::ScopedEnv home{"HOME", dir.File("home")};
    test::ScopedEnv config{"XDG_CONFIG_HOME", dir.File("config")};
    test::ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.File("runtime")};
    // dconf stores the key outside the process, so what one gsettings sets another can read and
    // monitor.
    test::ScopedEnv backend{"GSETTINGS_BACKEND", "dconf"};
    std::unique_ptr<Program> daemon_;
    std::unique_ptr<test::ScopedEnv> bus_;
};

TEST_F(PrivateBusTest, ThePortalsColorSchemeGivesTheLook) {
    struct Case {
        unsigned scheme;
        bool old;
        Look look;
    };
    for (const Case& c :
         {Case{1, false, Look::Dark}, Case{0, false, Look::Light}, Case{2, false, Look::Light},
          Case{1, true, Look::Dark}, Case{2, true, Look::Light}}) {
        SCOPED_TRACE(std::to_string(c.scheme) + (c.old ? " without ReadOne" : ""));
        // Made inside the loop so that this portal has exited, and released its name, before the
        // next case claims it.
        const auto portal = StartPortal(c.scheme, c.old);
        const LookReading reading = ReadSystemLook(10s);
        EXPECT_EQ(reading.look, c.look);
        EXPECT_EQ(reading.origin, LookOrigin::Portal);
    }
}

TEST_F(PrivateBusTest, ThePortalsSignalIsFollowed) {
    const auto portal = StartPortal(0);
    LookWatch watch;
    EXPECT_EQ(watch.Initial(), Look::Light);
    ASSERT_GE(watch.Descriptor(), 0);
    EXPECT_TRUE(Announces(watch, Look::Dark, [&] { portal->Write("1\n"); }));
    // Repeated pokes may have left more dark announcements waiting; Announces passes over them
    // until 2, which also means light, arrives.
    EXPECT_TRUE(Announces(watch, Look::Light, [&] { portal->Write("2\n"); }));
}

TEST_F(PrivateBusTest, WithoutAPortalGnomesKeyGivesTheLookAndItsChanges) {
    Gsettings("prefer-dark");
    const LookReading reading = ReadSystemLook(10s);
    EXPECT_EQ(reading.look, Look::Dark);
    EXPECT_EQ(reading.origin, LookOrigin::Gnome);

    LookWatch watch;
    EXPECT_EQ(watch.Initial(), Look::Dark);
    ASSERT_GE(watch.Descriptor(), 0);
    // The key starts as prefer-dark, so the first round just sets default. Later rounds go to
    // prefer-dark and back, since setting a value the key already has would announce no change.
    bool light = false;
    EXPECT_TRUE(Announces(watch, Look::Light, [&] {
        // Back and forth until the monitor is listening.
        Gsettings(light ? "prefer-dark" : "default");
        if (light) Gsettings("default");
        light = true;
    }));
}

TEST(SystemLookTest, WithNeitherTheLookIsLightAndNothingIsWatched) {
    test::TempDir empty;
    // With an empty folder as PATH neither gdbus nor gsettings can be found, whatever the machine
    // has installed.
    test::ScopedEnv path{"PATH", empty.Path().string()};
    const LookReading reading = ReadSystemLook(2s);
    EXPECT_EQ(reading.look, Look::Light);
    EXPECT_EQ(reading.origin, LookOrigin::None);
    LookWatch watch;
    EXPECT_EQ(watch.Descriptor(), -1);
    EXPECT_FALSE(watch.ReadChanges());
}

} // namespace
} // namespace velmora

// A GNOME Shell Wayland session without Xwayland (headless, two virtual
// monitors of unequal size) with private session and system buses and the
// real dconf: the monitors come from mutter's outputs, and a change and a
// plan reach GNOME's settings. Skipped where gnome-shell is not installed
// (it is not in CI's packages; run by hand).
#include "platform/linux/ChildProcess.h"
#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/LinuxMonitors.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tests/platform/linux/PlatformTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

namespace velmora {
namespace {

using namespace std::chrono_literals;

class GnomeShellSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"gnome-shell", "dbus-daemon", "gsettings"})
            if (!linux_desktop::FindProgram(tool))
                GTEST_SKIP()
                    << tool
                    << " is not installed (gnome-shell and dbus-daemon: sudo apt install gnome-shell)";
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            ::setenv(name, dir_.File(name).c_str(), 1);
        dir_.Write("run/.keep", "");
        ::chmod(dir_.File("run").c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", dir_.File("run").c_str(), 1);
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SWAYSOCK", "GSETTINGS_BACKEND"})
            ::unsetenv(name);
        ASSERT_TRUE(StartBus("session", "DBUS_SESSION_BUS_ADDRESS", sessionBus_));
        // Mutter asks the system bus (logind, accounts) and goes on without
        // answers: a private bus keeps it off the machine's.
        ASSERT_TRUE(StartBus("system", "DBUS_SYSTEM_BUS_ADDRESS", systemBus_));
        ::setenv("XDG_SESSION_TYPE", "wayland", 1);
        ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
        shell_ = linux_desktop::StartChild(
            {"gnome-shell", "--headless", "--wayland", "--no-x11", "--virtual-monitor", "1280x720",
             "--virtual-monitor", "1024x768", "--wayland-display", "velmora-gnome"},
            error_);
        ASSERT_GT(shell_, 0) << "gnome-shell did not start: errno " << error_;
        ::setenv("WAYLAND_DISPLAY", "velmora-gnome", 1);
        // Up once it names both outputs.
        // By the clock: a query of a shell that is up but does not answer
        // takes its own two seconds.
        const auto deadline = std::chrono::steady_clock::now() + 30s;
        while (monitors_.size() < 2 && std::chrono::steady_clock::now() < deadline) {
            if (dir_.Exists("run/velmora-gnome")) monitors_ = linux_desktop::LinuxMonitors().Monitors();
            if (monitors_.size() < 2) std::this_thread::sleep_for(20ms);
        }
        // It starts in a few seconds where it starts at all; on a machine
        // where it hangs (no GPU, a loaded host) this hand check is skipped.
        if (monitors_.size() < 2) GTEST_SKIP() << "gnome-shell did not come up within 30 seconds";
        dir_.Write("red.bmp", fixtures::SolidBmp(64, 48, 255, 0, 0));
    }
    void TearDown() override {
        for (pid_t pid : {shell_, sessionBus_, systemBus_}) End(pid);
    }

    bool StartBus(const char* name, const char* variable, pid_t& pid) {
        const std::string address = "unix:path=" + dir_.File(std::string("run/bus-") + name);
        pid = linux_desktop::StartChild({"dbus-daemon", "--session", "--nofork", "--address=" + address},
                                        error_);
        if (pid <= 0) return false;
        for (int i = 0; i < 500 && !dir_.Exists(std::string("run/bus-") + name); ++i)
            std::this_thread::sleep_for(10ms);
        ::setenv(variable, address.c_str(), 1);
        return dir_.Exists(std::string("run/bus-") + name);
    }
    // Ends `pid` and what it started (its process group).
    static void End(pid_t pid) {
        if (pid <= 0) return;
        ::kill(-pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 300 && ::waitpid(pid, &status, WNOHANG) == 0; ++i)
            std::this_thread::sleep_for(10ms);
        if (::waitpid(pid, &status, WNOHANG) == 0) {
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
    }
    std::string Get(const char* key) const {
        const auto answer =
            linux_desktop::RunBounded({"gsettings", "get", "org.gnome.desktop.background", key}, 10s, true);
        return answer.output;
    }

    fakes::TempDir dir_;
    pid_t shell_ = -1, sessionBus_ = -1, systemBus_ = -1;
    int error_ = 0;
    std::vector<Monitor> monitors_;
};

TEST_F(GnomeShellSessionTest, TheMonitorsAreMuttersAndAChangeAndAPlanReachGnome) {
    EXPECT_EQ(monitors_, (std::vector<Monitor>{{"Meta-0", 0, 0, 1280, 720}, {"Meta-1", 1280, 0, 1024, 768}}));

    linux_desktop::DesktopWallpaper setter;
    ASSERT_EQ(setter.Change(dir_.File("red.bmp")), std::nullopt);
    EXPECT_EQ(Get("picture-uri"), "'file://" + dir_.File("red.bmp") + "'\n");

    DisplayPlan plan;
    plan.placement = Placement::Fit;
    plan.picture = dir_.File("red.bmp");
    for (const Monitor& monitor : monitors_) {
        MonitorPicture picture;
        picture.monitor = monitor;
        picture.source = plan.picture;
        plan.monitors.push_back(picture);
    }
    ASSERT_EQ(setter.ChangePlan(plan), std::nullopt);
    EXPECT_EQ(Get("picture-options"), "'scaled'\n");
    EXPECT_EQ(Get("primary-color"), "'#000000'\n");
}

} // namespace
} // namespace velmora

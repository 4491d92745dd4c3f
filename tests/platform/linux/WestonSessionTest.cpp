// A Wayland session on weston (headless), which offers no layer shell and
// names its output through xdg-output only (wl_output 3): never the X root
// window, monitors from the compositor, and a plain answer. Skipped where
// weston is not installed (it is not in CI's packages; run by hand).
#include "platform/linux/ChildProcess.h"
#include "platform/linux/DesktopWallpaper.h"
#include "platform/linux/LinuxMonitors.h"
#include "platform/linux/WaylandOutputs.h"
#include "tests/platform/linux/PlatformTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace velmora {
namespace {

using linux_desktop::DesktopKind;
using linux_desktop::SessionInfo;
using namespace std::chrono_literals;

class WestonSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!linux_desktop::FindProgram("weston"))
            GTEST_SKIP() << "weston is not installed (sudo apt install weston)";
        const std::string runtime = dir_.File("run");
        dir_.Write("run/.keep", "");
        ::chmod(runtime.c_str(), 0700);
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        const std::string log = dir_.File("weston.log");
        std::vector<std::string> argv = {"weston",
                                         "--backend=headless-backend.so",
                                         "--socket=velmora-weston",
                                         "--width=1024",
                                         "--height=768",
                                         "--log=" + log};
        std::vector<char*> arguments;
        for (std::string& a : argv) arguments.push_back(a.data());
        arguments.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        ::unsetenv("WAYLAND_DISPLAY");
        ASSERT_EQ(::posix_spawnp(&pid_, "weston", &actions, nullptr, arguments.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        for (int i = 0; i < 500 && !dir_.Exists("run/velmora-weston"); ++i) std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(dir_.Exists("run/velmora-weston")) << dir_.Read("weston.log");
        ::setenv("WAYLAND_DISPLAY", "velmora-weston", 1);
        // weston with Xwayland and no session type: the case that painted
        // the root window of an X display nobody sees.
        ::setenv("DISPLAY", ":velmora-unseen", 1);
        ::unsetenv("XDG_SESSION_TYPE");
        ::unsetenv("XDG_CURRENT_DESKTOP");
        ::unsetenv("SWAYSOCK");
    }
    void TearDown() override {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }

    fakes::TempDir dir_;
    pid_t pid_ = -1;
};

TEST_F(WestonSessionTest, ItIsAWaylandSessionVelmoraSaysItCannotSet) {
    const SessionInfo session = SessionInfo::FromEnvironment();
    EXPECT_TRUE(session.hasWaylandDisplay);
    EXPECT_FALSE(session.offersLayerShell);
    EXPECT_EQ(linux_desktop::ChooseDesktop(session), DesktopKind::None);
    // Its shell has no task bar: a minimised window would be lost.
    EXPECT_FALSE(linux_desktop::MinimisedWindowsComeBack());

    const std::optional<linux_desktop::WallpaperProblem> problem =
        linux_desktop::DesktopWallpaper().Change(dir_.File("a.bmp"));
    ASSERT_TRUE(problem);
    EXPECT_EQ(problem->kind, linux_desktop::WallpaperProblem::Kind::UnknownDesktop);
}

TEST_F(WestonSessionTest, ItsOutputIsNamedThroughXdgOutput) {
    const std::vector<Monitor> monitors = linux_desktop::LinuxMonitors().Monitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_EQ(monitors[0].name, "headless");
    EXPECT_EQ(monitors[0].width, 1024);
    EXPECT_EQ(monitors[0].height, 768);
}

// A compositor that takes the connection and never answers (hung) must not
// hang velmora: the survey gives up.
TEST(WaylandSurveyTest, ACompositorThatNeverAnswersIsGivenUpOn) {
    fakes::TempDir dir;
    dir.Write("run/.keep", "");
    ::chmod(dir.File("run").c_str(), 0700);
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.File("run"));
    test::ScopedEnv display("WAYLAND_DISPLAY", "velmora-hung");
    const int listening = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listening, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = dir.File("run/velmora-hung");
    ASSERT_LT(path.size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listening, 4), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(linux_desktop::SurveyWayland(std::chrono::milliseconds(200)));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 5s);
    ::close(listening);
}

} // namespace
} // namespace velmora

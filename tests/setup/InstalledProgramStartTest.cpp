// Installs the real file set from the build's dist/ folder into a private
// target with the installer's logic, answers Yes to the closing question and
// checks that the installed velmora starts from the target and keeps running.
#include "platform/linux/DesktopEntryLinks.h"
#include "platform/linux/PosixErrors.h"
#include "platform/linux/XdgShell.h"
#include "setup/SetupDialog.h"
#include "setup/Uninstaller.h"
#include "tests/setup/FakeSetupView.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

// POSIX leaves this declaration to the program; it hands the test's environment to the spawned
// server.
extern char** environ;

namespace velmora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The build defines the macro as the folder that holds the finished programs.
const std::string kDistDir = VELMORA_DIST_DIR;

// A private X server on a display number it picks itself.
class PrivateXServer {
public:
    // Starts Xvfb and waits until it has reported its display. With -displayfd the server chooses
    // a free number and writes it, followed by a newline, to the pipe once it accepts connections,
    // so no fixed number can clash and no delay is needed. If Xvfb is absent or fails to start,
    // the display stays empty.
    PrivateXServer() {
        if (access("/usr/bin/Xvfb", X_OK) != 0) return;
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child needs just the writing end, which it inherits under the same number that is
        // passed in `argv`.
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",       "-displayfd", fd.c_str(), "-screen", "0",
                              "800x600x24", "-nolisten",  "tcp",      nullptr};
        if (posix_spawn(&pid_, "/usr/bin/Xvfb", &actions, nullptr, const_cast<char**>(argv), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Must come before the read loop: while this process holds the writing end open, a server
        // that dies early would never cause an end of file and the loop would hang.
        close(fds[1]);
        std::string number;
        char c;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        // A reported "5" becomes ":5", the form that DISPLAY takes.
        if (!number.empty()) display_ = ":" + number;
    }
    // Waits after the signal so that the server is gone and does not remain as a zombie.
    ~PrivateXServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    const std::string& Display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

// Gives an empty text if the link cannot be read, as happens with the exe link of another user's
// process or of one that has just ended. That text matches no program path.
std::string LinkTarget(const fs::path& link) {
    std::error_code error;
    fs::path target = fs::read_symlink(link, error);
    return error ? std::string() : target.string();
}

// Processes whose program file is `program`.
std::vector<pid_t> ProcessesRunning(const std::string& program) {
    std::vector<pid_t> found;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // In /proc the folders with purely numeric names are the processes; this also keeps
        // std::stoi from seeing other names.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // The kernel reports the resolved path, so `program` has to be canonical; a path that goes
        // through a symbolic link would match nothing.
        if (LinkTarget(entry.path() / "exe") == program) found.push_back(std::stoi(name));
    }
    return found;
}

bool Alive(pid_t pid) {
    // A zombie counts as ended.
    const std::string stat = fakes::TempDir::ReadBytes("/proc/" + std::to_string(pid) + "/stat");
    // The program name stands in parentheses and may itself contain spaces or ")", so the last ")"
    // is the safe anchor. In "42 (a) b) S 1" the state letter S is two characters after it.
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// Gives each test a private home, runtime folder and X server. TearDown runs before the members
// are destroyed, so started programs end while their display and folders still exist.
class InstalledProgramStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(kDistDir + "/velmora") || !fs::exists(kDistDir + "/velsetup"))
            GTEST_SKIP() << "the GUI programs are not built into " << kDistDir;
        home = services.dir.File("home");
        const std::string runtime = services.dir.File("runtime");
        fs::create_directories(home);
        fs::create_directories(runtime);
        // The XDG rules require the runtime folder to be accessible to its owner alone.
        fs::permissions(runtime, fs::perms::owner_all);
        // The started program inherits this environment: private home and
        // XDG folders, no desktop session or bus of the machine's user.
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        // Qt then draws without a display, so the started program does not depend on Xvfb for its
        // windows.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // Names a socket that is not created here, so a connection attempt fails instead of
        // reaching the user's session bus.
        setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + runtime + "/no-bus").c_str(), 1);
        unsetenv("XDG_CURRENT_DESKTOP");
        unsetenv("XDG_SESSION_TYPE");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("SWAYSOCK");
        if (!xServer.Display().empty())
            setenv("DISPLAY", xServer.Display().c_str(), 1);
        else
            unsetenv("DISPLAY");
    }

    // Asks each program to end, allows it up to 50 times 100 ms, or 5 seconds, and then kills it.
    // The pids come from a scan of /proc, so polling is used, which works whether or not they are
    // children of this process.
    void TearDown() override {
        for (pid_t pid : started) {
            kill(pid, SIGTERM);
            for (int i = 0; i < 50 && Alive(pid); ++i) std::this_thread::sleep_for(100ms);
            if (Alive(pid)) kill(pid, SIGKILL);
        }
    }

    fakes::FakeServices services{"velsetup"};
    PrivateXServer xServer;
    std::string home;
    // Filled by the test as soon as a process is found, so that TearDown ends it even if a later
    // check fails.
    std::vector<pid_t> started;
};

TEST_F(InstalledProgramStartTest, InstalledVelmoraStartsFromTheTarget) {
    linux_desktop::PosixErrors errors;
    linux_desktop::XdgShell shell;
    // Replaces two of the fakes with the real Linux versions; with the fake shell no process would
    // appear. The services hold plain pointers, so both objects are declared before the dialog and
    // outlive it.
    services.services.errors = &errors;
    services.services.shell = &shell;
    // The logic runs inside the test program but takes the place of the velsetup in the build
    // folder, beside the files to install.
    services.paths.programFile = kDistDir + "/velsetup";

    const std::string target = home + "/.local/share/Velmora3";
    fs::create_directories(home + "/.local/share");
    fakes::FakeSetupView view;
    fakes::FakeSleeper sleeper;
    fakes::FakeDriveSurveyor drives;
    SetupDialog dialog(services, view, sleeper, drives, SetupPlaces{target, "", "", ""});
    dialog.OnInitDialog();
    dialog.OnInstall();
    // Installing has to show exactly two boxes; the closing question is then the third, which the
    // count after OnCancel confirms.
    ASSERT_EQ(services.messages.shown.size(), 2u) << services.messages.shown[1].text;
    for (const SetupFileEntry& entry : kSetupFiles)
        EXPECT_TRUE(fs::exists(target + "/" + std::string(entry.fileName))) << entry.fileName;

    services.messages.answers = {MessageAnswer::Yes};
    dialog.OnCancel();
    ASSERT_EQ(services.messages.shown.size(), 3u) << services.messages.shown.back().text;
    EXPECT_EQ(view.closes, 1);

    // Resolved only after the installation, because canonical() needs an existing file, and in the
    // form in which /proc reports it.
    const std::string program = fs::canonical(target + "/velmora").string();
    // Starting is asynchronous, so the search repeats every 50 ms for up to 10 seconds. The steady
    // clock keeps a change of the system time from altering that limit.
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (started.empty() && std::chrono::steady_clock::now() < deadline) {
        started = ProcessesRunning(program);
        if (started.empty()) std::this_thread::sleep_for(50ms);
    }
    // Exactly one process: none means the start failed, and two would mean that it was started
    // twice.
    ASSERT_EQ(started.size(), 1u) << "velmora did not start from " << target;
    const pid_t pid = started.front();
    EXPECT_EQ(LinkTarget("/proc/" + std::to_string(pid) + "/cwd"), fs::canonical(target).string());
    // It keeps running for a second, then still runs.
    for (int i = 0; i < 10; ++i) {
        std::this_thread::sleep_for(100ms);
        ASSERT_TRUE(Alive(pid)) << "velmora ended after " << (i + 1) * 100 << " ms";
    }
}

// The real file set, installed into the private home: its menu entry is a
// desktop entry that starts the installed velmora, velsetup lies beside it,
// and `velsetup --uninstall`'s logic then removes all of it and the
// start-up entry, and keeps the image list.
TEST_F(InstalledProgramStartTest, TheInstallationIsInTheMenuAndUninstallsCleanly) {
    // Only the error texts and the links are real here; the shell stays fake, as this test starts
    // no program.
    linux_desktop::PosixErrors errors;
    linux_desktop::DesktopEntryLinks links;
    services.services.errors = &errors;
    services.services.links = &links;
    services.paths.programFile = kDistDir + "/velsetup";
    const std::string target = home + "/.local/share/Velmora3";
    const std::string menuEntry = home + "/.local/share/applications/velmora.desktop";
    fs::create_directories(home + "/.local/share");
    fakes::FakeSetupView view;
    fakes::FakeSleeper sleeper;
    fakes::FakeDriveSurveyor drives;
    SetupDialog dialog(services, view, sleeper, drives, SetupPlaces{target, "", "", menuEntry});
    dialog.OnInitDialog();
    dialog.OnInstall();
    ASSERT_EQ(dialog.State(), SetupState::Finished) << services.messages.shown.back().text;

    const std::string entry = fakes::TempDir::ReadBytes(menuEntry);
    // The line breaks on both sides make this match a whole line, so a key that merely ends in
    // Name would not pass.
    EXPECT_NE(entry.find("\nName=Velmora\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nExec=\"" + target + "/velmora\"\n"), std::string::npos) << entry;
    EXPECT_EQ(fakes::TempDir::ReadBytes(target + "/velsetup"),
              fakes::TempDir::ReadBytes(kDistDir + "/velsetup"));

    // velmora's own start-with-session entry, and an image list.
    const std::string startup = home + "/.config/autostart/velmora.desktop";
    // The installed program is not run in this test, so its start-up entry is made by hand for the
    // uninstaller to find.
    ASSERT_TRUE(links.Create(target + "/velmora", startup, target, "a shortcut"));
    // Lies in the home folder, outside the target, so removing the target folder cannot take it
    // along.
    const std::string list = home + "/Velmora.LST";
    fakes::TempDir::WriteBytes(list, "/pictures/sea.bmp\n");
    UninstallPlaces places{target, menuEntry, startup, {list}};
    // One answer for each of two questions: the Yes goes with the removal, the No with keeping the
    // image list.
    services.messages.answers = {MessageAnswer::Yes, MessageAnswer::No};
    EXPECT_EQ(Uninstaller(services, sleeper, nullptr, places).Run(), 0)
        << services.messages.shown.back().text;
    // Looks at the disk itself, since a return value of 0 alone would not show what was removed
    // and what was kept.
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(menuEntry));
    EXPECT_FALSE(fs::exists(startup));
    EXPECT_TRUE(fs::exists(list));
}

} // namespace
} // namespace velmora

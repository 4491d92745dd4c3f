/*
 * Checks how other programs are started: with a time limit, detached, and through xdg-open for
 * documents. The tests use real processes, either standard tools or small shell scripts written
 * into a temporary directory, and for xdg-open a recorder that takes its place and logs its
 * arguments. Detached programs finish on their own schedule, so the tests poll for a file or a
 * handler call with an upper bound instead of expecting a result at once. Failed starts through
 * the shell object are judged by errno as well as by the return value.
 */
#include "PlatformTestSupport.h"

#include "platform/linux/ChildProcess.h"
#include "platform/linux/XdgShell.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <sstream>
#include <fcntl.h>
#include <sys/stat.h>
#include <mutex>
#include <thread>
#include <vector>
#include <unistd.h>

namespace velmora {
namespace {

using fakes::TempDir;
using linux_desktop::Argv;
using namespace std::chrono_literals;

void WriteProgram(const std::string& path, const std::string& text, mode_t mode = 0755) {
    TempDir::WriteBytes(path, text);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

TEST(RunBoundedTest, ReportsExitStatusAndOutput) {
    // printf reuses its format for the remaining arguments, so the three of them give a b|, $HOME|
    // and *|. Had a shell parsed them again, the blank, the dollar sign and the star would have
    // taken on their special meaning.
    auto result = linux_desktop::RunBounded({"printf", "%s|", "a b", "$HOME", "*"}, 5s, true);
    EXPECT_TRUE(result.Succeeded());
    EXPECT_EQ(result.output, "a b|$HOME|*|"); // arguments reach it untouched

    result = linux_desktop::RunBounded({"false"}, 5s);
    EXPECT_TRUE(result.started);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_FALSE(result.Succeeded());
}

// What a program prints never reaches velmora's own output (swaymsg's
// {"success": true}, a tool's warnings): collected or dropped.
TEST(RunBoundedTest, NothingTheProgramPrintsReachesOurOutput) {
    TempDir dir;
    const Argv printer = {"sh", "-c", "echo out; echo err >&2"};
    // Text still buffered here would otherwise be written into the file ours after the switch and
    // spoil the check that it stays empty.
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = ::dup(STDOUT_FILENO), savedErr = ::dup(STDERR_FILENO);
    const int ours = ::open(dir.File("ours").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(ours, STDOUT_FILENO);
    ::dup2(ours, STDERR_FILENO);
    const auto dropped = linux_desktop::RunBounded(printer, 5s);
    const auto collected = linux_desktop::RunBounded(printer, 5s, true);
    const bool detached = linux_desktop::StartDetached(
        {"sh", "-c", "echo out; echo err >&2; echo done > '" + dir.File("done") + "'"}, "");
    // Waits up to 5 s with the redirection still on, so that anything the detached program prints
    // would land in ours.
    for (int i = 0; i < 500 && !dir.Exists("done"); ++i) std::this_thread::sleep_for(10ms);
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    for (int fd : {ours, savedOut, savedErr}) ::close(fd);

    EXPECT_TRUE(dropped.Succeeded());
    EXPECT_EQ(collected.output, "out\n");
    EXPECT_TRUE(detached);
    EXPECT_TRUE(dir.Exists("done"));
    EXPECT_EQ(dir.Read("ours"), "");
}

TEST(RunBoundedTest, MissingProgramIsNotStarted) {
    auto result = linux_desktop::RunBounded({"velmora-no-such-program"}, 5s);
    EXPECT_FALSE(result.started);
    EXPECT_EQ(result.error, ENOENT);
    EXPECT_FALSE(linux_desktop::RunBounded({}, 5s).started);
}

TEST(RunBoundedTest, ProgramsThatHangAreKilledWithTheirChildren) {
    TempDir dir;
    // A program that leaves a grandchild holding its output open.
    WriteProgram(dir.File("hang"),
                 "#!/bin/sh\nsleep 300 &\necho $! > '" + (dir.File("pid")) + "'\nsleep 300\n");
    // The limit is 300 ms, while the grandchild holds the output open for 300 s; a runner that
    // waited for the output to close would overrun the 5 s check below.
    const auto start = std::chrono::steady_clock::now();
    auto result = linux_desktop::RunBounded({dir.File("hang")}, 300ms, true);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(result.started);
    EXPECT_TRUE(result.timedOut);
    EXPECT_FALSE(result.Succeeded());
    EXPECT_LT(took, 5s);
    const pid_t grandchild = std::stoi(TempDir::ReadBytes(dir.File("pid")));
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        // Signal 0 sends nothing and just tests whether the process exists. A killed process that
        // has not been reaped yet still exists, so state Z in /proc counts as gone too.
        gone = ::kill(grandchild, 0) != 0 ||
               TempDir::ReadBytes("/proc/" + std::to_string(grandchild) + "/stat").find(") Z ") !=
                   std::string::npos;
        if (!gone) ::usleep(10000);
    }
    EXPECT_TRUE(gone);
}

class XdgShellTest : public ::testing::Test {
protected:
    TempDir dir;
    linux_desktop::XdgShell shell;
};

TEST_F(XdgShellTest, StartProgramReportsWhyItCouldNotStart) {
    WriteProgram(dir.File("not-executable"), "#!/bin/sh\n", 0644);
    WriteProgram(dir.File("no-interpreter"), "echo this is no program\n");
    WriteProgram(dir.File("fine"), "#!/bin/sh\n");
    struct Case {
        std::string program, directory;
        int error;
    };
    const std::vector<Case> cases = {
        {dir.File("missing"), "", ENOENT},
        {"velmora-no-such-program", "", ENOENT},
        {"", "", ENOENT},
        {dir.File("not-executable"), "", EACCES},
        {dir.File("no-interpreter"), "", ENOEXEC}, // never handed to a shell
        {dir.Path(), "", EACCES},                  // a directory
        {dir.File("fine"), dir.File("missing-dir"), ENOENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        errno = 0;
        EXPECT_FALSE(shell.StartProgram(c.program, c.directory));
        EXPECT_EQ(errno, c.error);
    }
}

TEST_F(XdgShellTest, StartProgramRunsItDetachedInItsDirectoryWithoutArguments) {
    ASSERT_EQ(::mkdir((dir.File("work dir")).c_str(), 0755), 0);
    const std::string report = dir.File("report");
    // Field 6 of /proc/PID/stat is the session id; splitting at blanks works because the name prog
    // has none. The report is written under another name and renamed when complete, so the test
    // does not read half of it.
    WriteProgram(dir.File("prog"),
                 "#!/bin/sh\n"
                 "{ pwd; echo \"$#\"; echo \"$PPID\"; cut -d' ' -f6 /proc/$$/stat; } > '" +
                     report +
                     ".tmp'\n"
                     "mv '" +
                     report + ".tmp' '" + report + "'\n");
    ASSERT_TRUE(shell.StartProgram(dir.File("prog"), dir.File("work dir")));
    ASSERT_TRUE(test::WaitForFile(report, 10));
    std::istringstream lines(TempDir::ReadBytes(report));
    std::string cwd, count, parent, session;
    std::getline(lines, cwd);
    std::getline(lines, count);
    std::getline(lines, parent);
    std::getline(lines, session);
    EXPECT_EQ(cwd, dir.File("work dir"));
    EXPECT_EQ(count, "0");
    EXPECT_NE(std::stoi(parent), ::getpid()); // not our child
    ASSERT_FALSE(session.empty());
    EXPECT_NE(std::stoi(session), ::getsid(0)); // its own session
}

TEST_F(XdgShellTest, OpenDocumentHandsTheAbsolutePathToXdgOpen) {
    test::FakePrograms fakes;
    fakes.AddRecorder("xdg-open");
    TempDir::WriteBytes(dir.File("-odd name.htm"), "<html></html>");
    // The name is relative and begins with a dash; passed on as it is, it could be taken for an
    // option, so the full path is expected.
    ASSERT_TRUE(shell.OpenDocument("-odd name.htm", dir.Path()));
    TempDir::WriteBytes(dir.File("list.LST"), "a\r\n");
    ASSERT_TRUE(shell.EditText(dir.File("list.LST")));
    ASSERT_TRUE(test::WaitForFile(fakes.Directory() + "/xdg-open.log", 10));
    // The log exists after the first call, so the second one needs its own wait. The two helpers
    // run independently and may log in either order, hence the sort.
    for (int i = 0; i < 500 && fakes.Calls("xdg-open").size() < 2; ++i) ::usleep(10000);
    auto calls = fakes.Calls("xdg-open");
    ASSERT_EQ(calls.size(), 2u);
    std::sort(calls.begin(), calls.end());
    EXPECT_EQ(calls[0], std::vector<std::string>{dir.File("-odd name.htm")});
    EXPECT_EQ(calls[1], std::vector<std::string>{dir.File("list.LST")});
}

TEST_F(XdgShellTest, OpenDocumentFailsForAMissingFileOrHandler) {
    test::FakePrograms fakes;
    fakes.AddRecorder("xdg-open");
    errno = 0;
    EXPECT_FALSE(shell.OpenDocument(dir.File("vmindex.htm"), dir.Path()));
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_FALSE(shell.EditText(dir.File("Velmora.LST")));
    EXPECT_EQ(errno, ENOENT);
    // A missing file is noticed before the helper is run.
    EXPECT_TRUE(fakes.Calls("xdg-open").empty());

    TempDir::WriteBytes(dir.File("page.htm"), "");
    // PATH now names a directory that was not created, so xdg-open is what cannot be found. The
    // errno is ENOENT again, as for a missing document, and it is FailureText that names the
    // helper.
    test::ScopedEnv noPath("PATH", dir.File("empty"));
    errno = 0;
    EXPECT_FALSE(shell.OpenDocument(dir.File("page.htm"), ""));
    EXPECT_EQ(errno, ENOENT);
    // What is missing is named.
    EXPECT_EQ(shell.FailureText(), linux_desktop::HelperMissingText(dir.File("page.htm")));
    EXPECT_NE(shell.FailureText().find("\"xdg-open\""), std::string::npos);
    EXPECT_NE(shell.FailureText().find(dir.File("page.htm")), std::string::npos);
}

TEST_F(XdgShellTest, AHelperThatReportsFailureIsToldOnceNamingTheFile) {
    std::mutex mutex;
    std::vector<std::string> told;
    // The lock allows the handler to run on another thread while the test polls; toldSoFar returns
    // a copy for the same reason.
    shell.SetProblemHandler([&](const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex);
        told.push_back(text);
    });
    const auto toldSoFar = [&] {
        std::lock_guard<std::mutex> lock(mutex);
        return told;
    };
    TempDir::WriteBytes(dir.File("page.htm"), "");
    {
        test::FakePrograms fakes;
        fakes.AddRecorder("xdg-open", 3); // xdg-open: no program for it
        // Starting the helper succeeded, so the call returns true with no failure text; exit
        // status 3 comes later and reaches the handler instead.
        ASSERT_TRUE(shell.OpenDocument(dir.File("page.htm"), ""));
        EXPECT_TRUE(shell.FailureText().empty());
        for (int i = 0; i < 1000 && toldSoFar().empty(); ++i) std::this_thread::sleep_for(10ms);
    }
    EXPECT_EQ(toldSoFar(),
              std::vector<std::string>{linux_desktop::HelperFailedText(dir.File("page.htm"), 3)});
    EXPECT_NE(toldSoFar().at(0).find("no program that opens this kind of file"), std::string::npos);

    // One that works says nothing.
    test::FakePrograms fakes;
    fakes.AddRecorder("xdg-open", 0);
    ASSERT_TRUE(shell.EditText(dir.File("page.htm")));
    ASSERT_TRUE(test::WaitForFile(fakes.Directory() + "/xdg-open.log", 10));
    // The log shows that the helper ran; the short pause gives it time to exit and a wrong report
    // time to arrive before the count is checked.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(toldSoFar().size(), 1u);
}

} // namespace
} // namespace velmora

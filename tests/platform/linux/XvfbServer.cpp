/*
 * Runs Xvfb as a child process and learns through a pipe which display it took. The constructor
 * blocks until the number has arrived or the attempt has failed, so a built object has both a
 * display name and a child to end; the destructor stops that child and reaps it.
 */
#include "XvfbServer.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace velmora::test {

XvfbServer::XvfbServer(int width, int height) {
    int ends[2];
    if (::pipe(ends) != 0) throw std::runtime_error("pipe failed");
    // The write end stays open across exec: Xvfb writes its display number there.
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    std::vector<std::string> args = {
        "Xvfb",      "-displayfd", std::to_string(ends[1]),
        "-screen",   "0",          std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp",        "-noreset"};
    // These pointers lead into the strings of args, so args must stay unchanged until the spawn.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    int error = ::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (error != 0) {
        ::close(ends[0]);
        throw std::runtime_error("cannot start Xvfb");
    }
    std::string number;
    pollfd readable{ends[0], POLLIN, 0};
    // The 20 seconds apply to each byte, not to the whole number. With the parent's write end
    // closed, an Xvfb that dies early ends the loop through end of file. "99\n" gives ":99".
    while (::poll(&readable, 1, 20000) > 0) {
        char c;
        if (::read(ends[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(ends[0]);
    // The destructor does not run when a constructor throws, so the child must be ended and reaped
    // here.
    if (number.empty()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        throw std::runtime_error("Xvfb did not report its display");
    }
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

} // namespace velmora::test

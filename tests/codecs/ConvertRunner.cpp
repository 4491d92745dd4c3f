/*
 * Starts the converter with its two output streams sent to files, waits for it to end, and hands
 * back the exit code with the contents of both files.
 */
#include "tests/codecs/ConvertRunner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace velmora {

RunResult RunConvert(const fakes::TempDir& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {VELMORA_CONVERT_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> pointers;
    // These pointers refer into the strings of argv, which must not change until the spawn is
    // done.
    for (std::string& arg : argv) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    const std::string errorsPath = dir.File("stderr.txt");
    const std::string outputPath = dir.File("stdout.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    RunResult result;
    if (posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, pointers.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // When the spawn fails or a signal ends the child, exitCode keeps its initial -1, which no
        // normal exit can give.
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.errors = fakes::TempDir::ReadBytes(errorsPath);
    result.output = fakes::TempDir::ReadBytes(outputPath);
    return result;
}

} // namespace velmora

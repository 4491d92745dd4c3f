// Running a desktop's tools: argument vectors grouped into steps whose
// alternatives are tried in order, each bounded in time, and the first
// failure turned into the problem the user is told about.
#pragma once

#include "platform/linux/ChildProcess.h"
#include "platform/linux/WallpaperProblem.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace velmora::linux_desktop {

// One step of a wallpaper change: its alternatives are tried in order until
// one runs and succeeds; a step whose alternatives all fail is skipped.
struct CommandStep {
    std::vector<Argv> alternatives;
};

// A step with one way to do it.
CommandStep Only(Argv argv);

// Asks the session bus whether a program owns `busName`; gdbus prints
// "(true,)" when one does.
Argv NameHasOwnerCommand(const std::string& busName);

// What a command's result says went wrong; nothing when it succeeded.
std::optional<WallpaperProblem> ProblemOf(const Argv& command, const RunResult& result,
                                          std::chrono::milliseconds timeLimit);

class StepRunner {
public:
    explicit StepRunner(std::chrono::milliseconds timeLimit) : timeLimit_(timeLimit) {}

    // Runs every step; nothing when all worked, else the first step's
    // problem that failed (of its first alternative, the desktop's own tool).
    std::optional<WallpaperProblem> Run(const std::vector<CommandStep>& steps) const;
    // Runs each command; the first problem, if any.
    std::optional<WallpaperProblem> RunEach(const std::vector<Argv>& commands) const;
    // Runs `command` and collects its standard output.
    RunResult Ask(const Argv& command) const;

    std::chrono::milliseconds TimeLimit() const { return timeLimit_; }

private:
    std::chrono::milliseconds timeLimit_;
};

} // namespace velmora::linux_desktop

/*
 * Runs command lists one after another and boils the outcome down to one problem. Each command's
 * result goes through ProblemOf, where nothing means success. A failure does not stop the later
 * steps, so a change may be partly applied even when a problem is returned. The time limit holds
 * per command, so the waits of a long list add up.
 */
#include "platform/linux/desktops/CommandSteps.h"

#include <cerrno>
#include <utility>

namespace velmora::linux_desktop {

CommandStep Only(Argv argv) { return CommandStep{{std::move(argv)}}; }

std::optional<WallpaperProblem> ProblemOf(const Argv& command, const RunResult& result,
                                          std::chrono::milliseconds timeLimit) {
    if (result.Succeeded()) return std::nullopt;
    WallpaperProblem problem;
    problem.tool = command.empty() ? std::string() : command[0];
    // The order of the tests matters: an exit status is meaningful only for a command that started
    // and ended in time. Only the fields that belong to the chosen kind are filled in.
    if (!result.started) {
        problem.kind = result.error == ENOENT || result.error == EACCES ? WallpaperProblem::Kind::ToolMissing
                                                                        : WallpaperProblem::Kind::ToolFailed;
    } else if (result.timedOut) {
        problem.kind = WallpaperProblem::Kind::ToolTimedOut;
        problem.timeLimit = timeLimit;
    } else {
        problem.kind = WallpaperProblem::Kind::ToolFailed;
        problem.exitStatus = result.exitStatus;
    }
    return problem;
}

Argv NameHasOwnerCommand(const std::string& busName) {
    return {"gdbus",
            "call",
            "--session",
            "--dest",
            "org.freedesktop.DBus",
            "--object-path",
            "/org/freedesktop/DBus",
            "--method",
            "org.freedesktop.DBus.NameHasOwner",
            busName};
}

// With steps {A, B} and {C, D} where only B works, A's failure is dropped because B did the job, D
// is tried after C, and C's problem is returned.
std::optional<WallpaperProblem> StepRunner::Run(const std::vector<CommandStep>& steps) const {
    std::optional<WallpaperProblem> first;
    for (const CommandStep& step : steps) {
        std::optional<WallpaperProblem> stepProblem;
        for (const Argv& command : step.alternatives) {
            std::optional<WallpaperProblem> problem =
                ProblemOf(command, RunBounded(command, timeLimit_), timeLimit_);
            if (!problem) {
                stepProblem.reset();
                break;
            }
            // The first alternative is the desktop's own tool: its failure
            // is the one worth telling.
            if (!stepProblem) stepProblem = problem;
        }
        // Only the first failed step is kept, yet the loop goes on, so the remaining settings are
        // still applied.
        if (!first) first = stepProblem;
    }
    return first;
}

std::optional<WallpaperProblem> StepRunner::RunEach(const std::vector<Argv>& commands) const {
    std::optional<WallpaperProblem> first;
    for (const Argv& command : commands) {
        std::optional<WallpaperProblem> problem =
            ProblemOf(command, RunBounded(command, timeLimit_), timeLimit_);
        if (!first) first = problem;
    }
    return first;
}

// The raw result is returned, failed or not; the caller must check it before using the output.
RunResult StepRunner::Ask(const Argv& command) const { return RunBounded(command, timeLimit_, true); }

} // namespace velmora::linux_desktop

#include "platform/linux/SwaybgProcesses.h"

#include "common/AtomicFile.h"
#include "common/FileOps.h"
#include "platform/linux/XdgDirectories.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace velmora::linux_desktop {

namespace {

constexpr auto kPoll = std::chrono::milliseconds(10);
constexpr auto kEndGrace = std::chrono::milliseconds(1000);

// The start time of process `pid` (field 22 of /proc/PID/stat), which
// tells a process apart from a later one that got the same id; 0 when
// there is no such process.
unsigned long long StartTimeOf(pid_t pid) {
    std::string stat;
    if (!ReadWholeFile("/proc/" + std::to_string(pid) + "/stat", stat, nullptr, 1u << 16)) return 0;
    // The command name in brackets may hold blanks and brackets itself.
    const std::size_t nameEnd = stat.rfind(')');
    if (nameEnd == std::string::npos) return 0;
    std::istringstream fields(stat.substr(nameEnd + 1));
    std::string field;
    // Fields 3 to 21 come before the start time.
    for (int i = 3; i <= 21; ++i) fields >> field;
    unsigned long long start = 0;
    fields >> start;
    return start;
}

bool Readable(const std::string& file) {
    std::FILE* opened = std::fopen(file.c_str(), "rb");
    if (opened == nullptr) return false;
    std::fclose(opened);
    return true;
}

} // namespace

Argv SwaybgCommand(const SwaybgPicture& picture) {
    return {"swaybg", "-o", picture.output, "-i", picture.file, "-m", picture.mode};
}

std::string SwaybgRecordFile() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string folder = (runtime != nullptr && runtime[0] == '/')
                                   ? std::string(runtime) + "/velmora"
                                   : HomeDirectory() + "/.cache/velmora";
    const char* display = std::getenv("WAYLAND_DISPLAY");
    std::string socket = display != nullptr && display[0] != '\0' ? display : "wayland-0";
    // A socket given as a path keeps only its last part.
    socket = socket.substr(socket.find_last_of('/') + 1);
    return folder + "/swaybg-" + socket + ".pids";
}

SwaybgProcesses::SwaybgProcesses(std::string recordFile, std::chrono::milliseconds settle)
    : recordFile_(std::move(recordFile)), settle_(settle) {}

SwaybgProcesses::~SwaybgProcesses() {
    if (!keepAtExit_) EndAll();
}

std::vector<pid_t> SwaybgProcesses::Running() const {
    std::vector<pid_t> pids;
    for (const Process& process : shown_) pids.push_back(process.pid);
    return pids;
}

void SwaybgProcesses::AdoptRecorded() {
    if (adopted_) return;
    adopted_ = true;
    std::string record;
    if (!ReadWholeFile(recordFile_, record, nullptr, 1u << 16)) return;
    std::istringstream lines(record);
    long long pid = 0;
    unsigned long long startTime = 0;
    while (lines >> pid >> startTime) {
        if (pid <= 1 || pid > 0x7fffffff) continue;
        const auto id = static_cast<pid_t>(pid);
        if (StartTimeOf(id) == startTime && startTime != 0) shown_.push_back({id, startTime, false});
    }
}

std::optional<WallpaperProblem> SwaybgProcesses::Show(const std::vector<SwaybgPicture>& pictures) {
    AdoptRecorded();
    // Nothing to show is no reason to take away what is shown.
    if (pictures.empty()) return std::nullopt;
    for (const SwaybgPicture& picture : pictures) {
        if (!Readable(picture.file)) {
            WallpaperProblem problem;
            problem.kind = WallpaperProblem::Kind::PictureUnreadable;
            problem.picture = picture.file;
            return problem;
        }
    }
    std::vector<Process> started;
    auto fail = [&](WallpaperProblem problem) {
        End(started);
        return std::optional<WallpaperProblem>(std::move(problem));
    };
    for (const SwaybgPicture& picture : pictures) {
        int error = 0;
        const pid_t pid = StartChild(SwaybgCommand(picture), error);
        if (pid < 0) {
            WallpaperProblem problem;
            problem.tool = "swaybg";
            problem.kind = error == ENOENT || error == EACCES ? WallpaperProblem::Kind::ToolMissing
                                                              : WallpaperProblem::Kind::ToolFailed;
            return fail(problem);
        }
        started.push_back({pid, StartTimeOf(pid), true});
    }
    // A swaybg that cannot reach the compositor or the output ends at once;
    // one still running after the settling time draws its picture.
    const auto settled = std::chrono::steady_clock::now() + settle_;
    while (std::chrono::steady_clock::now() < settled) {
        for (std::size_t i = 0; i < started.size(); ++i) {
            int status = 0;
            if (::waitpid(started[i].pid, &status, WNOHANG) != started[i].pid) continue;
            started.erase(started.begin() + static_cast<std::ptrdiff_t>(i));
            WallpaperProblem problem;
            problem.tool = "swaybg";
            problem.kind = WallpaperProblem::Kind::ToolFailed;
            problem.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return fail(problem);
        }
        std::this_thread::sleep_for(kPoll);
    }
    End(shown_);
    shown_ = std::move(started);
    WriteRecord();
    return std::nullopt;
}

void SwaybgProcesses::EndAll() {
    AdoptRecorded();
    if (shown_.empty()) return;
    End(shown_);
    RemoveFile(recordFile_);
}

void SwaybgProcesses::End(std::vector<Process>& processes) {
    for (const Process& process : processes) {
        // A recorded process is ended only while it is still the one we
        // started: its id may have gone to another program since.
        if (process.ours || StartTimeOf(process.pid) == process.startTime) ::kill(process.pid, SIGTERM);
    }
    const auto deadline = std::chrono::steady_clock::now() + kEndGrace;
    for (const Process& process : processes) {
        if (!process.ours) continue;
        int status = 0;
        pid_t done = 0;
        while ((done = ::waitpid(process.pid, &status, WNOHANG)) == 0 &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        if (done == 0) {
            ::kill(process.pid, SIGKILL);
            while (::waitpid(process.pid, &status, 0) < 0 && errno == EINTR) {}
        }
    }
    processes.clear();
}

void SwaybgProcesses::WriteRecord() const {
    std::string record;
    for (const Process& process : shown_)
        record += std::to_string(process.pid) + " " + std::to_string(process.startTime) + "\n";
    CreateFolders(ParentFolder(recordFile_));
    ReplaceFileAtomically(recordFile_, record);
}

} // namespace velmora::linux_desktop

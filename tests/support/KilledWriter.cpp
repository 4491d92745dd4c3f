/*
 * Starts a child process that rewrites a file without end, kills it after a random pause and
 * examines what is left on disk. KillRewrites times one rewrite, then in each round lets
 * WriterKiller run and kill the writer and compares the folder's names and the file's bytes with
 * what it knows. The counts it gathers decide at the end whether the kills were spread widely
 * enough to prove anything.
 */
#include "tests/support/KilledWriter.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <thread>
#include <vector>
#include <unistd.h>

namespace velmora::fakes {

namespace fs = std::filesystem;

void WriterKiller::RunAndKill(const std::function<void()>& write, std::chrono::microseconds window) {
    int ready[2];
    if (::pipe(ready) != 0) throw std::runtime_error("pipe failed");
    const int pid = StartChild([&] {
        ::close(ready[0]);
        const char go = 1;
        if (::write(ready[1], &go, 1) != 1) return 1;
        for (;;) write();
    });
    ::close(ready[1]);
    // Blocks until the child's byte arrives. The parent has closed its own write end, so a child
    // that dies early gives end of file here instead of a wait without end.
    char go = 0;
    const bool started = ::read(ready[0], &go, 1) == 1;
    ::close(ready[0]);
    if (started) {
        // Both bounds are inclusive: a window of 4000 gives 0 to 3999, and a window of 0 still
        // gives a valid range.
        std::uniform_int_distribution<std::int64_t> pause(0, std::max<std::int64_t>(window.count() - 1, 0));
        std::this_thread::sleep_for(std::chrono::microseconds(pause(random_)));
    }
    KillChild(pid);
    if (!started) throw std::runtime_error("the writer did not start");
}

KilledRewrites KillRewrites(const RewrittenFile& file, int rounds, std::uint32_t seed) {
    const fs::path folder = fs::path(file.path).parent_path();
    const auto started = std::chrono::steady_clock::now();
    file.rewrite();
    const auto oneRewrite =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    const std::chrono::microseconds window = std::max(std::chrono::microseconds(4000), oneRewrite);
    std::vector<std::string> previous = TempDir::NamesIn(folder);

    WriterKiller killer(seed);
    KilledRewrites seen;
    for (int round = 0; round < rounds; ++round) {
        killer.RunAndKill(file.rewrite, window);
        std::vector<std::string> now = TempDir::NamesIn(folder);
        // Adds at most 1 per round; the binary search relies on NamesIn returning sorted names.
        seen.cutShort += std::any_of(now.begin(), now.end(), [&](const std::string& name) {
            return !std::binary_search(previous.begin(), previous.end(), name);
        });
        // Comparing with the last round makes a lasting leftover count once.
        previous = std::move(now);
        const std::string bytes = TempDir::ReadBytes(file.path);
        const bool former = bytes == file.formerBytes;
        if (!former && bytes != file.newBytes) {
            seen.fault = "round " + std::to_string(round) + ": " + std::to_string(bytes.size()) +
                         " bytes are neither version";
            break;
        }
        (former ? seen.formerSeen : seen.newSeen)++;
        if (file.readBack) {
            const std::string wrong = file.readBack(bytes);
            if (!wrong.empty()) {
                seen.fault = "round " + std::to_string(round) + ": " + wrong;
                break;
            }
        }
    }
    // Rounds that all ended the same way would show only that the kills
    // missed the moments that matter.
    if (seen.fault.empty()) {
        if (seen.formerSeen == 0)
            seen.fault = "no kill left the former version";
        else if (seen.newSeen == 0)
            seen.fault = "no kill left the new version";
        else if (seen.cutShort == 0)
            seen.fault = "no kill landed while a version was being written";
    }
    return seen;
}

} // namespace velmora::fakes

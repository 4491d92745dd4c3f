// Kills a process that writes a file at random moments, again and again, to
// show that a kill at any point leaves the file whole (POSIX only).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>

namespace velmora::fakes {

// Runs a writer in a child process and kills it part way through.
class WriterKiller {
public:
    explicit WriterKiller(std::uint32_t seed) : random_(seed) {}

    // Calls `write` over and over in a child process and kills the child
    // with SIGKILL at a random moment below `window` after its first call
    // began. Returns once the child is gone. State `write` changes is the
    // child's own copy: the caller sees only what reached the disk.
    void RunAndKill(const std::function<void()>& write, std::chrono::microseconds window);

private:
    std::mt19937 random_;
};

// A file that a writer replaces, and the two versions it may hold.
struct RewrittenFile {
    std::string path;
    std::string formerBytes;
    std::string newBytes;
    // Writes the former version and then the new one, each a complete
    // replacement of `path`.
    std::function<void()> rewrite;
    // Run after each kill with the bytes found; returns an empty text when
    // the file also reads back as it should, else what is wrong.
    std::function<std::string(const std::string& bytes)> readBack;
};

// What the kills left.
struct KilledRewrites {
    int formerSeen = 0; // rounds after which the file held the former version
    int newSeen = 0;    // rounds after which it held the new one
    int cutShort = 0;   // rounds that left a new file beside it: killed mid-write
    std::string fault;  // what went wrong (see KillRewrites); empty when nothing did
};

// Kills `file.rewrite` at random moments, `rounds` times, and checks after
// each kill that the file holds one version whole. The kills are spread over
// the time of one rewrite (measured once beforehand, at least 4 ms), so that
// they land before, during and after both renames. A round after which a new
// name turned up in the file's folder counts as a write cut short; what the
// writers leave there is left for the caller to check. Stops at the first
// fault. The run is also a fault when no kill left the former version, none
// the new one, or none cut a write short: then the kills missed the moments
// that matter.
KilledRewrites KillRewrites(const RewrittenFile& file, int rounds, std::uint32_t seed);

} // namespace velmora::fakes

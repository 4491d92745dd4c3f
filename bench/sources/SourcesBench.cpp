// The folder sources at the scale the rotation promises: 100,000 pictures in
// 1,000 folders, made as hard links of three small pictures, read the first
// time (warm disk cache), started from the saved index, the memory the
// index takes, and the pick of the next picture for 10 and 100,000.
#include "platform/linux/PosixFolderReader.h"
#include "sources/FolderSources.h"
#include "sources/Shuffle.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

namespace velmora {
namespace {

constexpr int kFolders = 1000;
constexpr int kPerFolder = 100;

// The tree, made once per run and removed at its end.
class PictureTree {
public:
    // Built at the first call, so a run filtered to ChooseNext never makes the tree. The
    // benchmarks that use it call this before their timed loop, which keeps the building out of
    // the figures.
    static PictureTree& Get() {
        static PictureTree tree;
        return tree;
    }
    const std::string& Root() const { return root_; }
    const std::string& IndexFile() const { return index_; }
    ~PictureTree() { std::filesystem::remove_all(base_); }

private:
    PictureTree() {
        char pattern[] = "/tmp/velmora-sources-bench-XXXXXX";
        base_ = ::mkdtemp(pattern);
        root_ = base_ + "/pictures";
        // Beside the picture tree and not inside it, so saving the index does not change a folder
        // that is being checked.
        index_ = base_ + "/folder-index";
        const char* kinds[] = {"jpg", "png", "gif"};
        for (const char* kind : kinds) {
            std::ofstream(base_ + "/seed." + kind) << "a small picture";
        }
        for (int f = 0; f < kFolders; ++f) {
            // Ten albums of 100 folders each: folder 234 is album-2/day-234.
            const std::string folder =
                root_ + "/album-" + std::to_string(f / 100) + "/day-" + std::to_string(f);
            std::filesystem::create_directories(folder);
            for (int p = 0; p < kPerFolder; ++p) {
                const char* kind = kinds[p % 3];
                const std::string name = folder + "/IMG_" + std::to_string(100000 + p) + "." + kind;
                // A hard link adds a name without another copy of the data, and must be on the
                // same filesystem as its seed, hence the common base folder. The three kinds take
                // turns, so a seed gets at most 34 links per folder, 34,000 in all. A failed link
                // aborts, since a smaller tree would make the figures meaningless.
                if (::link((base_ + "/seed." + kind).c_str(), name.c_str()) != 0) std::abort();
            }
        }
        // Folders changed in the last two seconds are read again at every
        // check; a user's folders have long settled.
        std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    }
    std::string base_, root_, index_;
};

// The process's resident memory now, in MB (VmRSS).
double ResidentMb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    // Reads word by word until the label; the number after it is in kB. The result is 0 when the
    // label is not found.
    while (status >> key) {
        if (key == "VmRSS:") {
            double kb = 0;
            status >> kb;
            return kb / 1024.0;
        }
    }
    return 0;
}

void FirstRead(benchmark::State& state) {
    PictureTree& tree = PictureTree::Get();
    linux_desktop::PosixFolderReader reader;
    std::size_t count = 0;
    for (auto _ : state) {
        // A new index each time, so no iteration profits from what an earlier one read.
        FolderIndex index(tree.Root());
        index.ReadAll(reader);
        count = index.Count();
        benchmark::DoNotOptimize(count);
    }
    state.counters["pictures"] = static_cast<double>(count);
}
BENCHMARK(FirstRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void StartFromSavedIndex(benchmark::State& state) {
    PictureTree& tree = PictureTree::Get();
    linux_desktop::PosixFolderReader reader;
    {
        // This block saves the index that the timed loop loads, and releases the one in memory
        // before the timing starts.
        FolderSources sources;
        auto index = std::make_shared<FolderIndex>(tree.Root());
        index->ReadAll(reader);
        sources.indexes.push_back(index);
        SaveFolderIndexes(tree.IndexFile(), sources);
    }
    std::size_t count = 0;
    for (auto _ : state) {
        FolderSources loaded = LoadFolderIndexes(tree.IndexFile(), {{tree.Root(), {}}});
        // The check runs on a copy, so the time measured covers loading, copying and checking.
        FolderIndex checked = *loaded.indexes[0];
        checked.Check(reader);
        count = checked.Count();
        benchmark::DoNotOptimize(count);
    }
    state.counters["pictures"] = static_cast<double>(count);
}
BENCHMARK(StartFromSavedIndex)->Unit(benchmark::kMillisecond)->UseRealTime();

void ResidentWithTheIndex(benchmark::State& state) {
    PictureTree& tree = PictureTree::Get();
    linux_desktop::PosixFolderReader reader;
    double before = 0, after = 0;
    for (auto _ : state) {
        before = ResidentMb();
        auto index = std::make_unique<FolderIndex>(tree.Root());
        index->ReadAll(reader);
        // Taken while the index is still alive; it is freed at the end of the iteration.
        after = ResidentMb();
        benchmark::DoNotOptimize(index->Count());
    }
    state.counters["index_MB"] = after - before;
    state.counters["process_MB"] = after;
}
// One iteration only: a second could reuse memory freed by the first, and the difference would
// shrink. Memory kept from benchmarks run earlier in the process can have the same effect, so
// compare figures from runs with the same filter.
BENCHMARK(ResidentWithTheIndex)->Iterations(1)->Unit(benchmark::kMillisecond);

void ChooseNext(benchmark::State& state) {
    const auto count = static_cast<std::size_t>(state.range(0));
    ShuffleState shuffle;
    // A counter in place of a random source, so each run draws the same numbers: 2, 3, 4 and so
    // on. The shuffle state lives across iterations, so the time is an average over successive
    // picks.
    std::uint64_t seed = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(NextShuffled(shuffle, count, {}, [&] { return ++seed; }));
    }
}
BENCHMARK(ChooseNext)->Arg(10)->Arg(100000);

void PathOfAPosition(benchmark::State& state) {
    PictureTree& tree = PictureTree::Get();
    linux_desktop::PosixFolderReader reader;
    FolderIndex index(tree.Root());
    index.ReadAll(reader);
    std::size_t at = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(index.PathAt(at));
        // 7919 shares no factor with the 100,000 pictures, so the steps reach every position
        // before one repeats, in widely spaced jumps: 0, 7919, 15838, and after 95028 on to 2947.
        at = (at + 7919) % index.Count();
    }
}
BENCHMARK(PathOfAPosition);

} // namespace
} // namespace velmora

// Costs of a wallpaper change on a plain X11 session (scaling the picture to
// the monitor) and of one settings write (read, rewrite, fsync, rename).
#include "layout/CoverScaling.h"
#include "platform/linux/RegistryFileStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Tightly packed rows of three bytes a pixel. The values step by 7 and wrap at 256, so every run
// scales the same picture.
std::vector<std::uint8_t> Gradient(int width, int height) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7);
    return pixels;
}

// Arguments: picture width, height, monitor width, height.
void BM_ScaleToCover(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int mw = static_cast<int>(state.range(2)), mh = static_cast<int>(state.range(3));
    const auto picture = Gradient(w, h);
    for (auto _ : state) {
        auto out = velmora::ScaleToCover(picture.data(), w, h, mw, mh);
        benchmark::DoNotOptimize(out.data());
    }
}
// One enlargement (by 1.875) and two reductions, to 0.48 and to 0.96 of the picture's size.
BENCHMARK(BM_ScaleToCover)
    ->Args({1024, 768, 1920, 1080})
    ->Args({4000, 3000, 1920, 1080})
    ->Args({4000, 3000, 3840, 2160})
    ->Unit(benchmark::kMillisecond);

void BM_SettingsWrite(benchmark::State& state) {
    // mkdtemp replaces the X's in place, so this must be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/velmora-bench-XXXXXX";
    const std::string dir = ::mkdtemp(pattern);
    velmora::linux_desktop::RegistryFileStore store(dir + "/registry.reg");
    // Filled before the timing starts, so the timed writes change one value in a file that holds
    // several.
    for (const char* key : {"pick", "freq", "mins", "lastindex", "day", "ver"}) {
        store.Write(std::string("Software\\Zavorovaz\\Velmora\\3.0\\") + key, "1");
    }
    int i = 0;
    for (auto _ : state) {
        // The counter gives each write after the first a value different from the one stored
        // before it.
        store.Write("Software\\Zavorovaz\\Velmora\\3.0\\lastindex", std::to_string(++i));
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SettingsWrite)->Unit(benchmark::kMicrosecond);

} // namespace

// The layout engine against the decoding it follows: a 6000 x 4000 picture
// rendered for a 3840 x 2160 and a 1920 x 1080 monitor, next to reading the
// same picture from a JPEG file with our reader. The picture is made once
// (photo-like shading and noise, a channel each) unless
// VELMORA_LAYOUT_BENCH_JPEG names a JPEG file to use instead.
#include "codecs/PictureReader.h"
#include "layout/DisplayRender.h"
#include "layout/MonitorLayout.h"
#include "layout/RenderedSets.h"
#include "tests/codecs/fixtures/CodecFixtures.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace velmora;
namespace fs = std::filesystem;

struct Sample {
    fs::path folder;
    std::string jpeg;
    RgbImage picture; // bitmap order, as the reader gives it

    Sample() {
        if (const char* given = std::getenv("VELMORA_LAYOUT_BENCH_JPEG")) {
            jpeg = given;
        } else {
            constexpr int kWidth = 6000, kHeight = 4000;
            folder = fs::temp_directory_path() / ("velmora-layout-bench-" + std::to_string(::getpid()));
            fs::create_directories(folder);
            std::vector<std::uint8_t> samples(static_cast<std::size_t>(kWidth) * kHeight * 3);
            for (int c = 0; c < 3; ++c) {
                const std::vector<std::uint8_t> channel =
                    fixtures::PhotoLikeIndexes(kWidth, kHeight, static_cast<unsigned>(c + 1));
                for (std::size_t i = 0; i < channel.size(); ++i) samples[i * 3 + c] = channel[i];
            }
            jpeg = (folder / "photo.jpg").string();
            fixtures::WriteJpeg(jpeg, samples, kWidth, kHeight, 3, 90);
        }
        picture = std::move(ReadPicture(jpeg, PictureFormat::Jpeg).image);
    }
    ~Sample() {
        std::error_code error;
        if (!folder.empty()) fs::remove_all(folder, error);
    }
};

Sample& TheSample() {
    static Sample sample;
    return sample;
}

const std::vector<Monitor> kMonitors{{"big", 0, 0, 3840, 2160}, {"small", 3840, 0, 1920, 1080}};

void BM_DecodeJpeg(benchmark::State& state) {
    const std::string& path = TheSample().jpeg;
    for (auto _ : state) {
        PictureRead read = ReadPicture(path, PictureFormat::Jpeg);
        benchmark::DoNotOptimize(read.image.pixels.get());
    }
}
BENCHMARK(BM_DecodeJpeg)->Unit(benchmark::kMillisecond);

// Each monitor at its own size with `placement`.
void BM_RenderBothMonitors(benchmark::State& state) {
    const auto placement = static_cast<Placement>(state.range(0));
    const ConstPixelView picture = ViewOf(TheSample().picture);
    for (auto _ : state) {
        for (const Monitor& m : kMonitors) {
            RgbImage shown = RenderForMonitor(picture, placement, m.width, m.height);
            benchmark::DoNotOptimize(shown.pixels.get());
        }
    }
    state.SetLabel(std::string(PlacementWord(placement)));
}
BENCHMARK(BM_RenderBothMonitors)
    ->Arg(static_cast<int>(Placement::Fill))
    ->Arg(static_cast<int>(Placement::Fit))
    ->Arg(static_cast<int>(Placement::Blur))
    ->Arg(static_cast<int>(Placement::Stretch))
    ->Arg(static_cast<int>(Placement::Centre))
    ->Unit(benchmark::kMillisecond);

// One picture spanned across both with Fill, and the canvas of the two.
void BM_RenderSpanWithCanvas(benchmark::State& state) {
    const ConstPixelView picture = ViewOf(TheSample().picture);
    const Box box = BoundingBox(kMonitors);
    for (auto _ : state) {
        std::vector<RgbImage> pieces;
        for (const Monitor& m : kMonitors)
            pieces.push_back(RenderSpanPiece(picture, Placement::Fill, box, m));
        RgbImage canvas = ComposeCanvas(kMonitors, {&pieces[0], &pieces[1]});
        benchmark::DoNotOptimize(canvas.pixels.get());
    }
}
BENCHMARK(BM_RenderSpanWithCanvas)->Unit(benchmark::kMillisecond);

// The change to a folder picture as the render worker makes it: the JPEG
// decoded no larger than the monitors need, rendered for each monitor and
// written as a new set in the cache folder (Same mode, Fill). Arg 0: the
// 3840 x 2160 and the 1920 x 1080 monitor; arg 1: the 1920 x 1080 alone;
// second arg 1: decoded at full size, as before. Compare with
// BM_DecodeJpegWhole (bench/layout/change-vs-djpeg.sh compares the whole
// processes with djpeg).
void BM_FolderChange(benchmark::State& state) {
    Sample& sample = TheSample();
    DisplayRequest request;
    request.placement = Placement::Fill;
    request.mode = MonitorMode::Same;
    request.picture = sample.jpeg;
    request.monitors = state.range(0) == 0 ? kMonitors : std::vector<Monitor>{{"small", 0, 0, 1920, 1080}};
    const fs::path cache = fs::temp_directory_path() / ("velmora-change-bench-" + std::to_string(::getpid()));
    request.cacheFolder = cache.string();
    request.outputs.perMonitor = true;
    request.decodeSmaller = state.range(1) == 0;
    for (auto _ : state) {
        std::optional<DisplayPlan> plan = RenderDisplay(request);
        if (!plan) state.SkipWithError("the change was not rendered");
        benchmark::DoNotOptimize(plan);
    }
    std::error_code error;
    fs::remove_all(cache, error);
    state.SetLabel(std::string(state.range(0) == 0 ? "3840x2160+1920x1080" : "1920x1080") +
                   (state.range(1) == 0 ? "" : ", decoded whole"));
}
BENCHMARK(BM_FolderChange)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The parts of that change: the decode at the scaling the monitors need
// (arg: eighths), and the renders and files from a picture so decoded.
void BM_DecodeJpegScaled(benchmark::State& state) {
    const std::string& path = TheSample().jpeg;
    const int eighths = static_cast<int>(state.range(0));
    GifGlobalColors colors;
    for (auto _ : state) {
        PictureRead read = ReadPicture(path, PictureFormat::Jpeg, colors, {PixelOrder::Bitmap, eighths});
        benchmark::DoNotOptimize(read.image.pixels.get());
    }
}
// Fill for the monitors from the picture decoded at `eighths` (arg 0: both
// monitors at 8/8, arg 1: the 1920 x 1080 one at 3/8), without the files.
void BM_RenderFromScaled(benchmark::State& state) {
    const bool both = state.range(0) == 0;
    const int eighths = both ? 8 : 3;
    GifGlobalColors colors;
    Sample& sample = TheSample();
    PictureRead read = ReadPicture(sample.jpeg, PictureFormat::Jpeg, colors, {PixelOrder::Bitmap, eighths});
    const PlacedSize own{sample.picture.width, sample.picture.height, eighths / 8.0};
    const std::vector<Monitor> monitors =
        both ? kMonitors : std::vector<Monitor>{{"small", 0, 0, 1920, 1080}};
    for (auto _ : state) {
        for (const Monitor& m : monitors) {
            RgbImage shown = RenderForMonitor(ViewOf(read.image), own, Placement::Fill, m.width, m.height);
            benchmark::DoNotOptimize(shown.pixels.get());
        }
    }
}
BENCHMARK(BM_RenderFromScaled)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Writing the rendered files of a change: 3840 x 2160 and 1920 x 1080
// (arg 0), or the 1920 x 1080 one alone (arg 1), as a new set each time.
void BM_WriteRenderedSet(benchmark::State& state) {
    const RgbImage big = NewPicture(3840, 2160), small = NewPicture(1920, 1080);
    std::memset(big.pixels.get(), 90, 3840u * 2160 * 3);
    std::memset(small.pixels.get(), 90, 1920u * 1080 * 3);
    const fs::path cache = fs::temp_directory_path() / ("velmora-write-bench-" + std::to_string(::getpid()));
    for (auto _ : state) {
        RenderedSets sets(cache.string());
        if (!sets.Begin()) state.SkipWithError("no cache folder");
        if (state.range(0) == 0) benchmark::DoNotOptimize(sets.Write("1", big));
        benchmark::DoNotOptimize(sets.Write("2", small));
        sets.RemoveOld();
    }
    std::error_code error;
    fs::remove_all(cache, error);
}
BENCHMARK(BM_WriteRenderedSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

BENCHMARK(BM_DecodeJpegScaled)->DenseRange(3, 8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

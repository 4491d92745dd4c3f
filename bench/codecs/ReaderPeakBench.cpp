// The most memory a picture read takes, on the layouts that need the most:
// PNG rows of 16-bit samples and interlaced rows (which inflate to far more
// than the picture), WebP pictures with alpha and animations (decoded with
// 4 bytes a pixel). Every allocation of the process goes through the
// counting malloc below, so libdeflate's, zlib's and libwebp's own blocks
// count too. Each benchmark reports `peak_ratio`: the highest number of
// bytes held during the read, beyond what was held before it (the file's
// bytes already in memory), over the finished picture's bytes (width x
// height x 3); and `file_ratio`, the file's bytes over the picture's.
//
// Usage: build/bin/velmora_reader_peak_bench
#include "codecs/PngFile.h"
#include "codecs/WebpFile.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <webp/encode.h>
#include <webp/mux.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
// Tallies the memory in use by replacing the process's allocation functions, then reports how far
// the tally climbs while PNG and WebP samples decode. The replacements forward to glibc's own
// entry points declared here, since calling malloc from inside malloc would recurse. They keep a
// running total and a high-water mark that the benchmarks share. Each benchmark builds its sample
// once and hands it to MeasurePeak, which resets the mark just before decoding and reads it
// afterwards, so the cost of building samples stays out of the result.
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {

// Both counters are constant-initialised, so allocations made before any constructor has run
// already find them ready.
std::atomic<std::int64_t> g_held{0};
std::atomic<std::int64_t> g_peak{0};

// Adds a signed change to the total and raises the peak if the new total passes it. fetch_add
// returns the old value, hence the second addition of change.
void Count(std::int64_t change) {
    const std::int64_t now = g_held.fetch_add(change) + change;
    std::int64_t peak = g_peak.load();
    // A failed exchange reloads peak, so the loop ends once this thread has stored its value or
    // another thread has stored one at least as high.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {}
}

// Counts the usable size rather than the requested one, because free can ask for the same figure
// again without a size being stored beside the block. A failed allocation counts as nothing.
void* Counted(void* block) {
    if (block != nullptr) Count(static_cast<std::int64_t>(malloc_usable_size(block)));
    return block;
}

} // namespace

extern "C" {
void* malloc(std::size_t bytes) { return Counted(__libc_malloc(bytes)); }
void* calloc(std::size_t count, std::size_t bytes) { return Counted(__libc_calloc(count, bytes)); }
void free(void* block) {
    // The size has to be read while the block is still allocated.
    if (block != nullptr) Count(-static_cast<std::int64_t>(malloc_usable_size(block)));
    __libc_free(block);
}
void* realloc(void* block, std::size_t bytes) {
    // Read before the call, as the old block may be gone afterwards.
    const std::int64_t before = block ? static_cast<std::int64_t>(malloc_usable_size(block)) : 0;
    void* moved = __libc_realloc(block, bytes);
    // A null result for a nonzero size means the old block is still held, so the tally stays as it
    // was. With zero bytes glibc frees the block and returns null, and only the subtraction
    // applies.
    if (moved != nullptr || bytes == 0) {
        // Counted as the new block arriving before the old one leaves, as
        // a moving realloc holds both for a moment.
        if (moved != nullptr) Count(static_cast<std::int64_t>(malloc_usable_size(moved)));
        Count(-before);
    }
    return moved;
}
void* memalign(std::size_t alignment, std::size_t bytes) {
    return Counted(__libc_memalign(alignment, bytes));
}
// Goes through memalign, which does the counting; wrapping the result in Counted as well would
// count the block twice.
void* aligned_alloc(std::size_t alignment, std::size_t bytes) { return memalign(alignment, bytes); }
int posix_memalign(void** out, std::size_t alignment, std::size_t bytes) {
    *out = memalign(alignment, bytes);
    return *out ? 0 : 12; // ENOMEM
}
}

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kWidth = 3000;
constexpr int kHeight = 2000;

// Most significant byte first, the order PNG uses for its integers.
void Put32(Bytes& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Appends length, type, data and checksum. The length covers the data alone, while the CRC covers
// type and data, hence the extra 4. An empty IEND has length 0 and a CRC over its four type
// letters.
void Chunk(Bytes& png, const char* type, const Bytes& data) {
    Put32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    Put32(png, static_cast<std::uint32_t>(crc32(0, png.data() + typeAt, static_cast<uInt>(data.size() + 4))));
}

// A sample pattern that compresses well but not to nothing.
std::uint8_t Sample(std::size_t i) { return static_cast<std::uint8_t>((i * 7) ^ (i >> 9)); }

// Builds a whole PNG in memory. Colour type 6 has four samples a pixel and the callers' other
// type, 2, has three, so 16-bit RGBA takes 4 * 16 / 8 = 8 bytes a pixel, against 3 in the finished
// picture.
Bytes MakePng(int depth, int colourType, bool interlaced) {
    const unsigned samples = colourType == 6 ? 4 : 3;
    const std::size_t bytesPerPixel = samples * static_cast<unsigned>(depth) / 8;
    Bytes raw;
    std::size_t at = 0;
    auto addRows = [&](std::uint32_t width, std::uint32_t height) {
        for (std::uint32_t y = 0; y < height; ++y) {
            // Every PNG row starts with a filter byte; 0 means the samples are stored unfiltered.
            raw.push_back(0);
            for (std::size_t i = 0; i < width * bytesPerPixel; ++i) raw.push_back(Sample(at++));
        }
    };
    if (!interlaced) {
        addRows(kWidth, kHeight);
    } else {
        // Each entry holds a pass's first column, first row, column step and row step. The
        // division below rounds up: the first pass has (3000 - 0 + 8 - 1) / 8 = 375 columns and
        // 250 rows.
        const std::uint32_t adam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                           {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
        for (const auto& pass : adam7)
            addRows((kWidth - pass[0] + pass[2] - 1) / pass[2], (kHeight - pass[1] + pass[3] - 1) / pass[3]);
    }
    Bytes header;
    Put32(header, kWidth);
    Put32(header, kHeight);
    header.insert(header.end(), {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType), 0,
                                 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    // packedSize goes in as the buffer's capacity and comes out as the length used, so the buffer
    // is trimmed afterwards.
    compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 1);
    packed.resize(packedSize);
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    Chunk(png, "IHDR", header);
    Chunk(png, "IDAT", packed);
    Chunk(png, "IEND", {});
    return png;
}

Bytes BgraPicture() {
    Bytes bgra(static_cast<std::size_t>(kWidth) * kHeight * 4);
    for (std::size_t i = 0; i < bgra.size(); ++i) bgra[i] = Sample(i);
    return bgra;
}

Bytes MakeWebpWithAlpha() {
    const Bytes bgra = BgraPicture();
    std::uint8_t* out = nullptr;
    // Every fourth byte of the pattern is alpha and varies, so the picture is not opaque. The
    // output block belongs to libwebp's allocator and is released with WebPFree once copied.
    const std::size_t size = WebPEncodeBGRA(bgra.data(), kWidth, kHeight, kWidth * 4, 80, &out);
    Bytes file(out, out + size);
    WebPFree(out);
    return file;
}

Bytes MakeWebpAnimation() {
    WebPAnimEncoderOptions options;
    WebPAnimEncoderOptionsInit(&options);
    WebPAnimEncoder* encoder = WebPAnimEncoderNew(kWidth, kHeight, &options);
    WebPConfig config;
    WebPConfigInit(&config);
    config.quality = 60;
    config.method = 0;
    Bytes bgra = BgraPicture();
    for (int frame = 0; frame < 2; ++frame) {
        WebPPicture picture;
        WebPPictureInit(&picture);
        picture.width = kWidth;
        picture.height = kHeight;
        // Set before the import so that the pixels are stored as ARGB instead of being converted
        // to YUV.
        picture.use_argb = 1;
        WebPPictureImportBGRA(&picture, bgra.data(), kWidth * 4);
        WebPAnimEncoderAdd(encoder, &picture, frame * 100, &config);
        WebPPictureFree(&picture);
        // Changes every pixel for the next frame, as the encoder can merge identical frames into
        // one.
        for (auto& byte : bgra) byte ^= 0x55;
    }
    // A null frame marks the end: the frames start at 0 and 100 ms, so 200 gives the last one its
    // duration.
    WebPAnimEncoderAdd(encoder, nullptr, 200, &config);
    WebPData data;
    WebPDataInit(&data);
    WebPAnimEncoderAssemble(encoder, &data);
    Bytes file(data.bytes, data.bytes + data.size);
    WebPDataClear(&data);
    WebPAnimEncoderDelete(encoder);
    return file;
}

// Times one read of `file` (copied in, as the reader gets a file's bytes)
// and reports its peak beyond what was held before.
template <class Decode>
void MeasurePeak(benchmark::State& state, const Bytes& file, Decode decode) {
    const double pictureBytes = static_cast<double>(kWidth) * kHeight * 3;
    double worst = 0;
    for (auto _ : state) {
        auto* copy = static_cast<std::uint8_t*>(std::malloc(file.size()));
        std::memcpy(copy, file.data(), file.size());
        // Taken after the copy is made, so neither the file's bytes nor the cached samples count
        // towards the read.
        const std::int64_t before = g_held.load();
        // Without this reset, the larger peak left by building the sample or by an earlier read
        // would hide this one.
        g_peak.store(before);
        velmora::DecodedPicture decoded = decode(copy, file.size());
        benchmark::DoNotOptimize(decoded.image.pixels.get());
        std::free(copy);
        if (decoded.outcome != velmora::CodecOutcome::Ok) state.SkipWithError("the picture did not decode");
        // Keeps the worst iteration. The picture is 18,000,000 bytes, so a climb of 27,000,000
        // gives 1.5, and the finished picture alone accounts for about 1.
        worst = std::max(worst, static_cast<double>(g_peak.load() - before) / pictureBytes);
    }
    state.counters["peak_ratio"] = worst;
    state.counters["file_ratio"] = static_cast<double>(file.size()) / pictureBytes;
}

void PngPeak(benchmark::State& state, int depth, int colourType, bool interlaced) {
    static std::vector<std::pair<int, Bytes>> made;
    // Unique for the combinations registered below: 16-bit RGBA interlaced gives 1600 + 60 + 1 =
    // 1661.
    const int key = depth * 100 + colourType * 10 + (interlaced ? 1 : 0);
    const Bytes* file = nullptr;
    for (const auto& [k, bytes] : made)
        if (k == key) file = &bytes;
    if (file == nullptr) {
        // Adding an element may move the others, so the pointer is taken only after it and no
        // element is added while it is in use.
        made.emplace_back(key, MakePng(depth, colourType, interlaced));
        file = &made.back().second;
    }
    MeasurePeak(state, *file, velmora::DecodePng);
}

void WebpAlphaPeak(benchmark::State& state) {
    static const Bytes file = MakeWebpWithAlpha();
    MeasurePeak(state, file, velmora::DecodeWebp);
}

void WebpAnimationPeak(benchmark::State& state) {
    static const Bytes file = MakeWebpAnimation();
    MeasurePeak(state, file, velmora::DecodeWebp);
}

} // namespace

// The captured arguments are bit depth, PNG colour type and interlacing.
BENCHMARK_CAPTURE(PngPeak, rgb8, 8, 2, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PngPeak, rgba8, 8, 6, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PngPeak, rgb16, 16, 2, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PngPeak, rgba16, 16, 6, false)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PngPeak, rgb8_interlaced, 8, 2, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(PngPeak, rgba16_interlaced, 16, 6, true)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WebpAlphaPeak)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(WebpAnimationPeak)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();

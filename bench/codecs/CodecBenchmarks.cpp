// Each codec against the plainest way of doing the same work:
//   GIF decode     vs giflib's DGifSlurp plus palette expansion
//   GIF to BMP     velmora-convert's conversion (file to file) vs a plain
//                  giflib program doing the same
//   BMP read       vs one fread of the file's bytes, and vs stb_image's BMP
//                  reader (24-bit unpadded and padded, 8-bit, 32-bit), in
//                  decoder order and through ReadPicture (bitmap order)
//   BMP write      vs one fwrite of the same number of bytes
//   JPEG read      vs a bare libjpeg decoding loop
// on 3000 x 2000 pictures generated once into a temporary folder.
#include "codecs/BmpCodec.h"
#include "codecs/GifDecoder.h"
#include "codecs/JpegFile.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tools/convert/MemoryAdvice.h"
#include "tools/convert/PictureConverter.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

// stb_image's BMP reader, the speed reference for ours.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace {

using namespace velmora;
namespace fs = std::filesystem;

constexpr int kWidth = 3000;
constexpr int kHeight = 2000;

// A sample the benchmarks cannot do without: the run ends when it was not
// written.
void Require(const CodecStatus& written) {
    if (written.IsOk()) return;
    std::fprintf(stderr, "cannot write a sample: %s\n", written.Text().c_str());
    std::exit(1);
}

// Files made once for the whole run.
struct Samples {
    fs::path folder;
    std::string gif;
    std::string jpeg;
    std::string bmp;                         // 3000 wide: rows need no padding
    std::string paddedBmp;                   // 3001 wide: every row padded
    std::string indexedBmp;                  // 8 bits through a 256-entry palette
    std::string bgrxBmp;                     // 32 bits, blue, green, red, unused
    std::vector<std::uint8_t> picture;       // bitmap order, 3000 x 2000
    std::vector<std::uint8_t> paddedPicture; // bitmap order, 3001 x 2000

    Samples() {
        folder = fs::temp_directory_path() / ("velmora-bench-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        const std::vector<std::uint8_t> indexes = fixtures::PhotoLikeIndexes(kWidth, kHeight, 1);
        const fixtures::Palette palette = fixtures::RampPalette(256);
        gif = (folder / "photo.gif").string();
        std::ofstream(gif, std::ios::binary) << fixtures::MakeSimpleGif(kWidth, kHeight, palette, indexes);

        picture.resize(static_cast<std::size_t>(kWidth) * kHeight * 3);
        for (std::size_t i = 0; i < indexes.size(); ++i) {
            for (int c = 0; c < 3; ++c) picture[i * 3 + c] = palette[indexes[i] * 3u + c];
        }
        jpeg = (folder / "photo.jpg").string();
        fixtures::WriteJpeg(jpeg, picture, kWidth, kHeight, 3, 90);

        bmp = (folder / "photo.bmp").string();
        Require(BmpCodec().Write(bmp, picture.data(), kWidth, kHeight));
        paddedPicture.resize(static_cast<std::size_t>(kWidth + 1) * kHeight * 3, 77);
        paddedBmp = (folder / "padded.bmp").string();
        Require(BmpCodec().Write(paddedBmp, paddedPicture.data(), kWidth + 1, kHeight));

        fixtures::BmpPicture indexed;
        indexed.width = kWidth;
        indexed.height = kHeight;
        indexed.bitCount = 8;
        indexed.palette = palette;
        indexed.indexes = indexes;
        indexedBmp = (folder / "indexed.bmp").string();
        std::ofstream(indexedBmp, std::ios::binary) << fixtures::MakeBmpPicture(indexed);
        fixtures::BmpPicture bgrx = indexed;
        bgrx.bitCount = 32;
        bgrx.palette.clear();
        bgrx.indexes.clear();
        bgrx.fields.assign(picture.begin(), picture.end());
        bgrxBmp = (folder / "bgrx.bmp").string();
        std::ofstream(bgrxBmp, std::ios::binary) << fixtures::MakeBmpPicture(bgrx);
    }
    ~Samples() {
        std::error_code error;
        fs::remove_all(folder, error);
    }
};

Samples& TheSamples() {
    static Samples samples;
    return samples;
}

void GifDecode(benchmark::State& state) {
    const std::string& path = TheSamples().gif;
    for (auto _ : state) {
        PictureRead read = GifDecoder().GIFRead(path, {PixelOrder::Decoder});
        benchmark::DoNotOptimize(read.image.pixels.get());
    }
}

void GifDecodeGiflib(benchmark::State& state) {
    const std::string& path = TheSamples().gif;
    for (auto _ : state) {
        int error = 0;
        GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
        DGifSlurp(gif);
        const SavedImage& image = gif->SavedImages[0];
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        const std::size_t count = static_cast<std::size_t>(image.ImageDesc.Width) * image.ImageDesc.Height;
        std::unique_ptr<std::uint8_t[]> rgb(new std::uint8_t[count * 3]);
        for (std::size_t i = 0; i < count; ++i) {
            const GifColorType colour = map->Colors[image.RasterBits[i]];
            rgb[i * 3] = colour.Red;
            rgb[i * 3 + 1] = colour.Green;
            rgb[i * 3 + 2] = colour.Blue;
        }
        benchmark::DoNotOptimize(rgb.get());
        DGifCloseFile(gif, &error);
    }
}

// velmora-convert's work for one GIF picture: read, converted to bitmap
// order and written as a 24-bit BMP file, with the program's memory advice.
void ConvertLikeTheProgram(const std::string& gif, const std::string& bmp) {
    std::ostringstream quiet;
    StreamMessageBoxes messages(quiet);
    SetLargeBlockAdvice(AdviseHugePages);
    ConvertPicture(gif, bmp, messages, "velmora-convert");
    SetLargeBlockAdvice(nullptr);
}

void GifToBmp(benchmark::State& state) {
    const Samples& samples = TheSamples();
    const std::string bmp = (samples.folder / "velmora.bmp").string();
    for (auto _ : state) ConvertLikeTheProgram(samples.gif, bmp);
}

// A plain giflib converter: the whole file through DGifSlurp, then each row,
// bottom row first, expanded to blue, green, red, padded and written with
// fwrite. Its output must be the same file velmora-convert writes.
void GiflibToBmp(const std::string& gifPath, const std::string& bmpPath) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(gifPath.c_str(), &error);
    DGifSlurp(gif);
    const SavedImage& image = gif->SavedImages[0];
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    const int width = image.ImageDesc.Width;
    const int height = image.ImageDesc.Height;
    const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
    std::uint8_t header[54] = {'B', 'M'};
    auto put = [&header](int at, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) header[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    put(2, static_cast<std::uint32_t>(54 + stride * height), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    std::FILE* out = std::fopen(bmpPath.c_str(), "wb");
    std::fwrite(header, 1, sizeof header, out);
    std::vector<std::uint8_t> row(stride, 0);
    for (int y = height - 1; y >= 0; --y) {
        const GifByteType* indexes = image.RasterBits + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            const GifColorType colour = map->Colors[indexes[x]];
            row[x * 3] = colour.Blue;
            row[x * 3 + 1] = colour.Green;
            row[x * 3 + 2] = colour.Red;
        }
        std::fwrite(row.data(), 1, stride, out);
    }
    std::fclose(out);
    DGifCloseFile(gif, &error);
}

void GifToBmpGiflib(benchmark::State& state) {
    const Samples& samples = TheSamples();
    const std::string bmp = (samples.folder / "giflib.bmp").string();
    for (auto _ : state) GiflibToBmp(samples.gif, bmp);
    const std::string ours = (samples.folder / "compare.bmp").string();
    ConvertLikeTheProgram(samples.gif, ours);
    auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    if (bytes(bmp) != bytes(ours)) state.SkipWithError("the giflib program wrote a different file");
}

// Argument 0: 24 bits, 3000 wide (no row padding); 1: 24 bits, 3001 wide
// (padded rows); 2: 8 bits; 3: 32 bits.
const std::string& BmpSample(std::int64_t kind) {
    const Samples& samples = TheSamples();
    switch (kind) {
    case 1:
        return samples.paddedBmp;
    case 2:
        return samples.indexedBmp;
    case 3:
        return samples.bgrxBmp;
    default:
        return samples.bmp;
    }
}

void BmpRead(benchmark::State& state) {
    const std::string& path = BmpSample(state.range(0));
    for (auto _ : state) {
        PictureRead read = BmpCodec().Read(path, {PixelOrder::Decoder});
        benchmark::DoNotOptimize(read.image.pixels.get());
    }
}

// The main window's way in: ReadPicture, which reads bitmap order.
void BmpReadPicture(benchmark::State& state) {
    const std::string& path = BmpSample(state.range(0));
    for (auto _ : state) {
        PictureRead read = ReadPicture(path, PictureFormat::Bmp);
        benchmark::DoNotOptimize(read.image.pixels.get());
    }
}

void BmpReadStb(benchmark::State& state) {
    const std::string& path = BmpSample(state.range(0));
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
        benchmark::DoNotOptimize(pixels);
        stbi_image_free(pixels);
    }
}

void BmpReadPlainBytes(benchmark::State& state) {
    const std::string& path = BmpSample(state.range(0));
    const std::size_t size = fs::file_size(path);
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(bytes.get(), 1, size, file));
        std::fclose(file);
        benchmark::DoNotOptimize(bytes.get());
    }
}

void BmpWrite(benchmark::State& state) {
    Samples& samples = TheSamples();
    const bool padded = state.range(0) != 0;
    const std::string path = (samples.folder / "written.bmp").string();
    for (auto _ : state) {
        CodecStatus written =
            BmpCodec().Write(path, padded ? samples.paddedPicture.data() : samples.picture.data(),
                             padded ? kWidth + 1 : kWidth, kHeight);
        benchmark::DoNotOptimize(written);
    }
}

void BmpWritePlainFwrite(benchmark::State& state) {
    Samples& samples = TheSamples();
    const std::size_t size = fs::file_size(state.range(0) ? samples.paddedBmp : samples.bmp);
    const std::vector<std::uint8_t> bytes(size, 1);
    const std::string path = (samples.folder / "plain.bin").string();
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        benchmark::DoNotOptimize(std::fwrite(bytes.data(), 1, size, file));
        std::fclose(file);
    }
}

#ifdef VELMORA_HAVE_JPEG
void JpegRead(benchmark::State& state) {
    const std::string& path = TheSamples().jpeg;
    for (auto _ : state) {
        PictureRead read = JpegFile().Read(path, {PixelOrder::Decoder});
        benchmark::DoNotOptimize(read.image.pixels.get());
    }
}
#endif

void JpegReadBareLibjpeg(benchmark::State& state) {
    const std::string& path = TheSamples().jpeg;
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        jpeg_decompress_struct info;
        jpeg_error_mgr errors;
        info.err = jpeg_std_error(&errors);
        jpeg_create_decompress(&info);
        jpeg_stdio_src(&info, file);
        jpeg_read_header(&info, TRUE);
        jpeg_start_decompress(&info);
        const std::size_t rowLength = static_cast<std::size_t>(info.output_width) * info.output_components;
        std::unique_ptr<std::uint8_t[]> pixels(new std::uint8_t[rowLength * info.output_height]);
        while (info.output_scanline < info.output_height) {
            JSAMPROW row = pixels.get() + rowLength * info.output_scanline;
            jpeg_read_scanlines(&info, &row, 1);
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        std::fclose(file);
        benchmark::DoNotOptimize(pixels.get());
    }
}

// The machine these run on is shared, so the fastest repetition is the
// figure to compare (run with --benchmark_repetitions=N).
double Fastest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

#define VELMORA_BENCHMARK(name) \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->ComputeStatistics("min", Fastest)

VELMORA_BENCHMARK(GifDecode);
VELMORA_BENCHMARK(GifDecodeGiflib);
VELMORA_BENCHMARK(GifToBmp);
VELMORA_BENCHMARK(GifToBmpGiflib);
VELMORA_BENCHMARK(BmpRead)->DenseRange(0, 3);
VELMORA_BENCHMARK(BmpReadPicture)->DenseRange(0, 3);
VELMORA_BENCHMARK(BmpReadStb)->DenseRange(0, 3);
VELMORA_BENCHMARK(BmpReadPlainBytes)->DenseRange(0, 3);
// Argument 0: 3000 pixels wide, no row padding; 1: 3001 wide, padded rows.
VELMORA_BENCHMARK(BmpWrite)->Arg(0)->Arg(1);
VELMORA_BENCHMARK(BmpWritePlainFwrite)->Arg(0)->Arg(1);
#ifdef VELMORA_HAVE_JPEG
VELMORA_BENCHMARK(JpegRead);
#endif
VELMORA_BENCHMARK(JpegReadBareLibjpeg);

} // namespace

BENCHMARK_MAIN();

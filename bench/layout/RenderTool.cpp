// The layout engine from the command line, for comparing it with other
// programs end to end (read, render, write), and the yardsticks of that
// comparison:
//   velmora_layout_render render IN PLACEMENT WxH OUT.bmp [WxH OUT.bmp ...]
//   velmora_layout_render reference lanczos|area IN WxH OUT.bmp
//       the picture covering WxH, centred and cropped, resized in double
//       precision with a Lanczos-3 or an exact area-average filter
//   velmora_layout_render psnr A.bmp B.bmp
//   velmora_layout_render change IN PLACEMENT CACHE_FOLDER WxH[+X+Y] ...
//       a change to a folder picture as velmora makes it: IN decoded no
//       larger than the monitors need, rendered for each monitor (the
//       monitors' own pictures, Same mode) and written as a new set in
//       CACHE_FOLDER; VELMORA_DECODE_WHOLE=1 decodes it at full size
// IN is any picture the codecs read (by its ending).
#include "codecs/BmpCodec.h"
#include "codecs/PictureReader.h"
#include "layout/DisplayRender.h"
#include "layout/MonitorLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace velmora;

// Both numbers must parse and be above zero. The outputs may already be written when this returns
// false, so use them only after true.
bool ParseSize(const char* text, int& width, int& height) {
    return std::sscanf(text, "%dx%d", &width, &height) == 2 && width > 0 && height > 0;
}

// `image` is replaced only on success; on failure the caller's picture stays as it was.
bool Read(const char* path, RgbImage& image) {
    PictureRead read = ReadPicture(path);
    if (!read.Succeeded()) {
        std::fprintf(stderr, "cannot read %s\n", path);
        return false;
    }
    image = std::move(read.image);
    return true;
}

bool Write(const char* path, const RgbImage& image) {
    const CodecStatus written = BmpCodec().Write(path, image.pixels.get(), image.width, image.height);
    if (!written.IsOk()) std::fprintf(stderr, "cannot write %s\n", path);
    return written.IsOk();
}

// Returns 2 for wrong arguments, which makes main print the usage, and 1 when the work itself
// fails. IN is read once and rendered anew for each size. Sizes are parsed as the loop reaches
// them, so a malformed one ends the run after the earlier files are written.
int Render(int argc, char** argv) {
    // The program, the mode, IN and PLACEMENT make four, and each size and file pair adds two, so
    // a valid argc is even and at least 6.
    if (argc < 6 || argc % 2 != 0) return 2;
    const std::optional<Placement> placement = ParsePlacement(argv[3]);
    RgbImage picture;
    if (!placement || !Read(argv[2], picture)) return 1;
    for (int i = 4; i + 1 < argc; i += 2) {
        int width = 0, height = 0;
        if (!ParseSize(argv[i], width, height)) return 2;
        if (!Write(argv[i + 1], RenderForMonitor(ViewOf(picture), *placement, width, height))) return 1;
    }
    return 0;
}

int Change(int argc, char** argv) {
    if (argc < 6) return 2;
    DisplayRequest request;
    const std::optional<Placement> placement = ParsePlacement(argv[3]);
    if (!placement) return 2;
    request.placement = *placement;
    request.mode = MonitorMode::Same;
    request.picture = argv[2];
    request.cacheFolder = argv[4];
    request.outputs.perMonitor = true;
    const char* whole = std::getenv("VELMORA_DECODE_WHOLE");
    // Only the exact value "1" turns the smaller decode off; an unset variable or another value
    // leaves it on.
    request.decodeSmaller = whole == nullptr || std::strcmp(whole, "1") != 0;
    for (int i = 5; i < argc; ++i) {
        // The argument's own text, such as "1920x1080+3840+0", becomes the monitor's name, and its
        // position stays 0,0 unless the offsets are given.
        Monitor m{argv[i], 0, 0, 0, 0};
        const int fields = std::sscanf(argv[i], "%dx%d+%d+%d", &m.width, &m.height, &m.x, &m.y);
        // Two fields are a size alone, four a size with its position. Three mean that the second
        // offset is missing or unreadable, which is refused.
        if (fields != 2 && fields != 4) return 2;
        request.monitors.push_back(m);
    }
    if (!RenderDisplay(request)) {
        std::fprintf(stderr, "cannot render %s\n", argv[2]);
        return 1;
    }
    return 0;
}

// The product sinc(x) * sinc(x / 3), cut off at 3: 1 at the centre, 0 at the other whole numbers,
// and negative in places between them.
double Lanczos3(double x) {
    x = std::abs(x);
    // At zero the formula below would be 0 / 0; its limit there is 1.
    if (x < 1e-12) return 1.0;
    if (x >= 3.0) return 0.0;
    const double px = std::numbers::pi * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// The weights of target pixel t: (source index, weight), summing to one.
std::vector<std::pair<int, double>> Weights(bool lanczos, int sourceSize, double start, double scale, int t) {
    std::vector<std::pair<int, double>> list;
    // Indexes outside the picture are clamped, which repeats the edge pixel. The same index can
    // therefore occur several times in the list, and users must add up the entries rather than
    // look one up.
    auto add = [&](long i, double w) {
        const int at = static_cast<int>(std::clamp<long>(i, 0, sourceSize - 1));
        list.push_back({at, w});
    };
    if (lanczos) {
        // Pixel centres lie at half positions, hence the 0.5 here and in the loop. When shrinking,
        // the filter is widened by 1 / scale so that it takes in all the source pixels that merge:
        // at scale 0.5 it reaches 6 source pixels to each side. When enlarging, it keeps its reach
        // of 3.
        const double centre = start + (t + 0.5) / scale;
        const double stretch = std::min(scale, 1.0);
        const double reach = 3.0 / stretch;
        for (long i = static_cast<long>(std::floor(centre - reach));
             i <= static_cast<long>(std::ceil(centre + reach)); ++i)
            add(i, Lanczos3((i + 0.5 - centre) * stretch));
    } else {
        // The target pixel covers the source span from `from` to `to`, and each source pixel
        // weighs as much as it overlaps that span. With scale 0.4 and start 0, pixel 0 covers 0 to
        // 2.5: overlaps 1, 1 and 0.5, which become 0.4, 0.4 and 0.2 after the division below.
        const double from = start + t / scale, to = start + (t + 1) / scale;
        for (double s = std::floor(from); s < to; s += 1.0)
            add(static_cast<long>(s), std::min(s + 1.0, to) - std::max(s, from));
    }
    // Sampled Lanczos weights do not add up to exactly one by themselves; without this division
    // flat areas would change brightness.
    double total = 0.0;
    for (const auto& [i, w] : list) total += w;
    for (auto& [i, w] : list) w /= total;
    return list;
}

int Reference(int argc, char** argv) {
    if (argc != 6) return 2;
    const bool lanczos = std::strcmp(argv[2], "lanczos") == 0;
    RgbImage picture;
    int width = 0, height = 0;
    if (!ParseSize(argv[4], width, height)) return 2;
    if (!Read(argv[3], picture)) return 1;
    const ConstPixelView source = ViewOf(picture);
    // The larger ratio makes the picture cover the target in both directions. For 6000 x 4000 to
    // 3840 x 2160 the ratios are 0.64 and 0.54, so scale is 0.64; 3375 source rows are used and
    // startY is 312.5, while startX is 0.
    const double scale =
        std::max(static_cast<double>(width) / source.width, static_cast<double>(height) / source.height);
    const double startX = (source.width - width / scale) / 2.0,
                 startY = (source.height - height / scale) / 2.0;
    // The column weights are the same for every row, so they are worked out once.
    std::vector<std::vector<std::pair<int, double>>> across;
    for (int x = 0; x < width; ++x) across.push_back(Weights(lanczos, source.width, startX, scale, x));
    RgbImage out = NewPicture(width, height);
    const PixelView target = ViewOf(out);
    // Each target row is filtered vertically into this full-width row first, then horizontally. It
    // holds doubles so that rounding happens once, at the end.
    std::vector<double> row(static_cast<std::size_t>(source.width) * 3);
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0.0);
        for (const auto& [sy, wy] : Weights(lanczos, source.height, startY, scale, y)) {
            const std::uint8_t* from = source.Row(sy);
            for (std::size_t i = 0; i < row.size(); ++i) row[i] += wy * from[i];
        }
        std::uint8_t* to = target.Row(y);
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                double sum = 0.0;
                for (const auto& [sx, wx] : across[static_cast<std::size_t>(x)])
                    sum += wx * row[static_cast<std::size_t>(sx) * 3 + c];
                // The negative Lanczos weights can push a sum below 0 or above 255 beside sharp
                // edges; without the clamp the cast would wrap it around.
                to[x * 3 + c] = static_cast<std::uint8_t>(std::clamp(std::lround(sum), 0L, 255L));
            }
    }
    return Write(argv[5], out) ? 0 : 1;
}

int Psnr(int argc, char** argv) {
    if (argc != 4) return 2;
    RgbImage a, b;
    if (!Read(argv[2], a) || !Read(argv[3], b)) return 1;
    if (a.width != b.width || a.height != b.height) {
        std::fprintf(stderr, "sizes differ\n");
        return 1;
    }
    // The cast comes first so that the product is worked out in std::size_t and not in int.
    const std::size_t count = static_cast<std::size_t>(a.width) * a.height * 3;
    double squares = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double d = static_cast<double>(a.pixels[i]) - b.pixels[i];
        squares += d * d;
    }
    const double mse = squares / count;
    // Identical pictures would divide by zero, so 99 is printed for them. A mean squared error of
    // 1 gives 48.13.
    std::printf("%.2f\n", mse == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse));
    return 0;
}

} // namespace

// The result starts at 2, so a missing or unknown mode ends in the usage text just as a mode that
// refuses its arguments does.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    int result = 2;
    if (mode == "render")
        result = Render(argc, argv);
    else if (mode == "reference")
        result = Reference(argc, argv);
    else if (mode == "psnr")
        result = Psnr(argc, argv);
    else if (mode == "change")
        result = Change(argc, argv);
    if (result == 2)
        std::fprintf(
            stderr,
            "usage: %s render IN PLACEMENT WxH OUT.bmp [WxH OUT.bmp ...] | reference lanczos|area IN "
            "WxH OUT.bmp | psnr A.bmp B.bmp | change IN PLACEMENT CACHE_FOLDER WxH[+X+Y] ...\n",
            argv[0]);
    return result;
}

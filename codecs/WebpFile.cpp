#include "codecs/WebpFile.h"

#include "codecs/OverBlack.h"
#include "codecs/WholeFile.h"

#include <webp/decode.h>
#include <webp/demux.h>

#include <cstring>
#include <memory>

namespace velmora {

namespace {

bool HasRiffWebpHeader(const std::uint8_t* bytes, std::size_t size) {
    return size >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 && std::memcmp(bytes + 8, "WEBP", 4) == 0;
}

CodecOutcome FailureOf(VP8StatusCode status) {
    switch (status) {
    case VP8_STATUS_OK:
        return CodecOutcome::Ok;
    case VP8_STATUS_OUT_OF_MEMORY:
        return CodecOutcome::OutOfMemory;
    case VP8_STATUS_UNSUPPORTED_FEATURE:
        return CodecOutcome::Unsupported;
    case VP8_STATUS_NOT_ENOUGH_DATA:
        return CodecOutcome::Truncated;
    default:
        return CodecOutcome::Corrupt;
    }
}

// The picture's block while it is decoded: B G R A rows, bottom row first,
// 4 bytes a pixel. Flattening them over black leaves the 3-byte pixels at
// the start of the same block, which then gives back its last quarter: a
// picture with alpha never needs more than a third more memory than its
// finished pixels.
class BgraCanvas {
public:
    BgraCanvas(std::int32_t width, std::int32_t height)
        : width_(static_cast<std::size_t>(width)),
          height_(static_cast<std::size_t>(height)),
          block_(AllocatePixelBytes(width_ * height_ * 4)) {}

    bool Allocated() const { return block_ != nullptr; }
    std::uint8_t* Row(std::size_t bottomUpRow) { return block_.get() + bottomUpRow * Stride(); }
    std::size_t Stride() const { return width_ * 4; }
    std::size_t Bytes() const { return width_ * height_ * 4; }

    // Composites every pixel over black into 3 bytes, front to back (each
    // 3-byte pixel ends before the 4-byte one it comes from is passed).
    PixelBlock FlattenOverBlack() {
        std::uint8_t* out = block_.get();
        const std::uint8_t* in = block_.get();
        for (std::size_t i = 0, count = width_ * height_; i < count; ++i, in += 4, out += 3) {
            const unsigned alpha = in[3];
            out[0] = OverBlack(in[0], alpha);
            out[1] = OverBlack(in[1], alpha);
            out[2] = OverBlack(in[2], alpha);
        }
        return ShrinkPixelBytes(std::move(block_), width_ * height_ * 3);
    }

private:
    std::size_t width_;
    std::size_t height_;
    PixelBlock block_;
};

// Decodes a picture's bitstream (a still file or one animation frame) as
// B G R A, bottom row first, into `rows`: `stride` bytes apart, `size` bytes
// in all.
CodecOutcome DecodeBgra(const std::uint8_t* bytes, std::size_t size, WebPDecoderConfig& config,
                        std::uint8_t* rows, std::size_t stride, std::size_t rowsBytes) {
    WebPDecBuffer& output = config.output;
    output.is_external_memory = 1;
    output.colorspace = MODE_BGRA;
    output.u.RGBA.rgba = rows;
    output.u.RGBA.stride = static_cast<int>(stride);
    output.u.RGBA.size = rowsBytes;
    config.options.flip = 1;
    config.options.use_threads = 0;
    const CodecOutcome failure = FailureOf(WebPDecode(bytes, size, &config));
    WebPFreeDecBuffer(&output);
    return failure;
}

struct DemuxFree {
    void operator()(WebPDemuxer* d) const noexcept { WebPDemuxDelete(d); }
};

// An animation: its first frame on a canvas cleared to transparent (as an
// animation starts), the rest of the canvas black once flattened.
CodecOutcome DecodeFirstFrame(const std::uint8_t* bytes, std::size_t size, RgbImage& image) {
    const WebPData data = {bytes, size};
    std::unique_ptr<WebPDemuxer, DemuxFree> demux(WebPDemux(&data));
    if (!demux) return CodecOutcome::Corrupt;
    if (WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH) != static_cast<std::uint32_t>(image.width) ||
        WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT) != static_cast<std::uint32_t>(image.height))
        return CodecOutcome::Corrupt;
    WebPIterator frame;
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame)) return CodecOutcome::Corrupt;
    struct IteratorRelease {
        WebPIterator& frame;
        ~IteratorRelease() { WebPDemuxReleaseIterator(&frame); }
    } release{frame};
    if (frame.x_offset < 0 || frame.y_offset < 0 || frame.width <= 0 || frame.height <= 0 ||
        frame.x_offset + frame.width > image.width || frame.y_offset + frame.height > image.height)
        return CodecOutcome::Corrupt;

    BgraCanvas canvas(image.width, image.height);
    if (!canvas.Allocated()) return CodecOutcome::OutOfMemory;
    std::memset(canvas.Row(0), 0, canvas.Bytes());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return CodecOutcome::Unsupported;
    // Bottom row first: the frame's lowest row is the canvas row counted
    // from the bottom at height - (y + frame height).
    const std::size_t lowest = static_cast<std::size_t>(image.height - frame.y_offset - frame.height);
    std::uint8_t* rows = canvas.Row(lowest) + static_cast<std::size_t>(frame.x_offset) * 4;
    const std::size_t rowsBytes = (static_cast<std::size_t>(frame.height) - 1) * canvas.Stride() +
                                  static_cast<std::size_t>(frame.width) * 4;
    const CodecOutcome failure =
        DecodeBgra(frame.fragment.bytes, frame.fragment.size, config, rows, canvas.Stride(), rowsBytes);
    if (failure != CodecOutcome::Ok) return failure;
    image.pixels = canvas.FlattenOverBlack();
    return CodecOutcome::Ok;
}

// A still picture: an opaque one is decoded straight into the picture's
// block, bottom row first (libwebp flips); one with alpha on a B G R A
// canvas flattened in place.
CodecOutcome DecodeStill(const std::uint8_t* bytes, std::size_t size, WebPDecoderConfig& config,
                         RgbImage& image) {
    if (config.input.has_alpha) {
        BgraCanvas canvas(image.width, image.height);
        if (!canvas.Allocated()) return CodecOutcome::OutOfMemory;
        const CodecOutcome failure =
            DecodeBgra(bytes, size, config, canvas.Row(0), canvas.Stride(), canvas.Bytes());
        if (failure != CodecOutcome::Ok) return failure;
        image.pixels = canvas.FlattenOverBlack();
        return CodecOutcome::Ok;
    }
    const std::size_t width = static_cast<std::size_t>(image.width);
    const std::size_t height = static_cast<std::size_t>(image.height);
    image.pixels = AllocatePixels(image.width, image.height);
    if (!image.pixels) return CodecOutcome::OutOfMemory;
    WebPDecBuffer& output = config.output;
    output.is_external_memory = 1;
    config.options.flip = 1;
    config.options.use_threads = 0;
    output.colorspace = MODE_BGR;
    output.u.RGBA.rgba = image.pixels.get();
    output.u.RGBA.stride = static_cast<int>(width * 3);
    output.u.RGBA.size = width * height * 3;
    const CodecOutcome failure = FailureOf(WebPDecode(bytes, size, &config));
    WebPFreeDecBuffer(&output);
    return failure;
}

} // namespace

DecodedPicture DecodeWebp(std::uint8_t* bytes, std::size_t size) {
    DecodedPicture decoded;
    auto fail = [&decoded](CodecOutcome failure) -> DecodedPicture {
        decoded.image.Clear();
        decoded.outcome = failure;
        return std::move(decoded);
    };
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config)) return fail(CodecOutcome::Unsupported);
    const VP8StatusCode status = WebPGetFeatures(bytes, size, &config.input);
    if (status != VP8_STATUS_OK) {
        if (!HasRiffWebpHeader(bytes, size) && (size >= 12 || status != VP8_STATUS_NOT_ENOUGH_DATA))
            return fail(CodecOutcome::NotAPicture);
        return fail(FailureOf(status));
    }
    const int width = config.input.width;
    const int height = config.input.height;
    if (width <= 0 || height <= 0) return fail(CodecOutcome::Corrupt);
    if (!PixelCountAllowed(width, height)) return fail(CodecOutcome::TooLarge);
    decoded.image.width = width;
    decoded.image.height = height;
    const CodecOutcome failure = config.input.has_animation ? DecodeFirstFrame(bytes, size, decoded.image)
                                                            : DecodeStill(bytes, size, config, decoded.image);
    if (failure != CodecOutcome::Ok) return fail(failure);
    return decoded;
}

PictureRead ReadWebp(const std::string& path, const ReadRequest& request) {
    return ReadAndDecode(path, request, "WebP", DecodeWebp);
}

} // namespace velmora

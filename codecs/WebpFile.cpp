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

// B G R A rows, top row first when `topFirst`, composited over black into
// the picture's bitmap-order rows.
void CompositeOverBlack(const std::uint8_t* bgra, std::size_t bgraStride, bool topFirst, RgbImage& image) {
    const std::size_t width = static_cast<std::size_t>(image.width);
    for (std::int32_t y = 0; y < image.height; ++y) {
        const std::int32_t outRow = topFirst ? image.height - 1 - y : y;
        const std::uint8_t* in = bgra + static_cast<std::size_t>(y) * bgraStride;
        std::uint8_t* out = image.pixels.get() + static_cast<std::size_t>(outRow) * width * 3;
        for (std::size_t x = 0; x < width; ++x, in += 4, out += 3) {
            out[0] = OverBlack(in[0], in[3]);
            out[1] = OverBlack(in[1], in[3]);
            out[2] = OverBlack(in[2], in[3]);
        }
    }
}

struct AnimDecoderFree {
    void operator()(WebPAnimDecoder* d) const noexcept { WebPAnimDecoderDelete(d); }
};

CodecOutcome DecodeFirstFrame(const std::uint8_t* bytes, std::size_t size, RgbImage& image) {
    WebPAnimDecoderOptions options;
    if (!WebPAnimDecoderOptionsInit(&options)) return CodecOutcome::Unsupported;
    options.color_mode = MODE_BGRA;
    options.use_threads = 0;
    const WebPData data = {bytes, size};
    std::unique_ptr<WebPAnimDecoder, AnimDecoderFree> decoder(WebPAnimDecoderNew(&data, &options));
    if (!decoder) return CodecOutcome::Corrupt;
    WebPAnimInfo info;
    if (!WebPAnimDecoderGetInfo(decoder.get(), &info) ||
        info.canvas_width != static_cast<std::uint32_t>(image.width) ||
        info.canvas_height != static_cast<std::uint32_t>(image.height) || info.frame_count == 0)
        return CodecOutcome::Corrupt;
    std::uint8_t* canvas = nullptr;
    int timestamp = 0;
    if (!WebPAnimDecoderGetNext(decoder.get(), &canvas, &timestamp) || canvas == nullptr)
        return CodecOutcome::Corrupt;
    CompositeOverBlack(canvas, static_cast<std::size_t>(image.width) * 4, true, image);
    return CodecOutcome::Ok;
}

// A still picture: opaque ones are decoded straight into the picture's
// block, bottom row first (libwebp flips); ones with alpha through a B G R A
// block.
CodecOutcome DecodeStill(const std::uint8_t* bytes, std::size_t size, WebPDecoderConfig& config,
                         RgbImage& image) {
    const std::size_t width = static_cast<std::size_t>(image.width);
    const std::size_t height = static_cast<std::size_t>(image.height);
    WebPDecBuffer& output = config.output;
    output.is_external_memory = 1;
    config.options.flip = 1;
    config.options.use_threads = 0;
    std::unique_ptr<std::uint8_t[]> bgra;
    if (!config.input.has_alpha) {
        output.colorspace = MODE_BGR;
        output.u.RGBA.rgba = image.pixels.get();
        output.u.RGBA.stride = static_cast<int>(width * 3);
        output.u.RGBA.size = width * height * 3;
    } else {
        bgra.reset(new (std::nothrow) std::uint8_t[width * height * 4]);
        if (!bgra) return CodecOutcome::OutOfMemory;
        output.colorspace = MODE_BGRA;
        output.u.RGBA.rgba = bgra.get();
        output.u.RGBA.stride = static_cast<int>(width * 4);
        output.u.RGBA.size = width * height * 4;
    }
    const CodecOutcome failure = FailureOf(WebPDecode(bytes, size, &config));
    WebPFreeDecBuffer(&output);
    if (failure != CodecOutcome::Ok) return failure;
    if (bgra) CompositeOverBlack(bgra.get(), width * 4, false, image);
    return CodecOutcome::Ok;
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
    decoded.image.pixels = AllocatePixels(width, height);
    if (!decoded.image.pixels) return fail(CodecOutcome::OutOfMemory);
    decoded.image.width = width;
    decoded.image.height = height;
    const CodecOutcome failure = config.input.has_animation ? DecodeFirstFrame(bytes, size, decoded.image)
                                                            : DecodeStill(bytes, size, config, decoded.image);
    if (failure != CodecOutcome::Ok) return fail(failure);
    return decoded;
}

DecodedPicture ReadWebp(const std::string& path) { return ReadAndDecode(path, DecodeWebp); }

} // namespace velmora

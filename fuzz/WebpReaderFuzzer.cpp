// Fuzz target: the WebP reader (libwebp, the first frame of an animation,
// compositing over black) on arbitrary bytes.
#include "codecs/WebpFile.h"
#include "fuzz/FuzzSupport.h"

#include <webp/decode.h>

#include <vector>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    int width = 0, height = 0;
    // Both header queries must pass before decoding, since either may report a size that is too
    // slow to fuzz.
    if (WebPGetInfo(data, size, &width, &height) && fuzz::SlowToFuzz(width, height)) return 0;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, size, &features) == VP8_STATUS_OK &&
        fuzz::SlowToFuzz(features.width, features.height))
        return 0;
    // libFuzzer forbids a target to change its input, so the decoder gets a copy of its own.
    std::vector<std::uint8_t> bytes(data, data + size);
    const DecodedPicture decoded = DecodeWebp(bytes.data(), bytes.size());
    // Refusing the input is a valid result, provided no pixels come with it.
    if (decoded.outcome != CodecOutcome::Ok) {
        FUZZ_CHECK(!decoded.image.pixels);
        return 0;
    }
    FUZZ_CHECK(decoded.image.pixels);
    FUZZ_CHECK(decoded.image.width > 0 && decoded.image.height > 0);
    // Three bytes per pixel: a 100 x 50 picture must own 15000 readable bytes.
    fuzz::TouchAll(decoded.image.pixels.get(), static_cast<std::size_t>(decoded.image.width) *
                                                   static_cast<std::size_t>(decoded.image.height) * 3);
    return 0;
}

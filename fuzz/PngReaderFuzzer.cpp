// Fuzz target: the PNG reader (chunks, inflate, filters, row expansion) on
// arbitrary bytes.
#include "codecs/PngFile.h"
#include "fuzz/FuzzSupport.h"

#include <vector>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The size in IHDR, where a PNG file has it.
    if (size >= 24) {
        const auto big32 = [&](std::size_t at) {
            return std::int64_t{data[at]} << 24 | data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3];
        };
        if (fuzz::SlowToFuzz(big32(16), big32(20))) return 0;
    }
    // The reader uses its input as scratch space.
    std::vector<std::uint8_t> bytes(data, data + size);
    const DecodedPicture decoded = DecodePng(bytes.data(), bytes.size());
    if (decoded.outcome != CodecOutcome::Ok) {
        FUZZ_CHECK(!decoded.image.pixels);
        return 0;
    }
    FUZZ_CHECK(decoded.image.pixels);
    FUZZ_CHECK(decoded.image.width > 0 && decoded.image.height > 0);
    fuzz::TouchAll(decoded.image.pixels.get(), static_cast<std::size_t>(decoded.image.width) *
                                                   static_cast<std::size_t>(decoded.image.height) * 3);
    return 0;
}

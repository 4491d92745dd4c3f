// Fuzz target: GifDecoder::GIFRead on arbitrary bytes.
#include "codecs/GifDecoder.h"
#include "fuzz/FuzzSupport.h"

using namespace velmora;

namespace {

// The size in the first image descriptor, found the way the reader finds it.
bool DeclaresSlowSize(const std::uint8_t* data, std::size_t size) {
    // The fixed 13-byte start must be there before the flags in data[10] are read.
    if (size < 13) return false;
    std::size_t at = 13;
    // The low three bits give the size of the global colour table: flags 0x87 mean 3 * (2 << 7) =
    // 768 bytes, so the blocks start at 781.
    if (data[10] & 0x80) at += 3u * (2u << (data[10] & 7));
    while (at < size) {
        const std::uint8_t byte = data[at++];
        if (byte == '!') {
            ++at; // the label
            while (at < size && data[at] != 0) at += 1u + data[at];
            ++at;
        } else if (byte == ',') {
            // Left, top, width and height take two bytes each, low byte first.
            if (at + 8 > size) return false;
            const std::int64_t width = data[at + 4] | data[at + 5] << 8;
            const std::int64_t height = data[at + 6] | data[at + 7] << 8;
            return fuzz::SlowToFuzz(width, height);
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (DeclaresSlowSize(data, size)) return 0;
    // Static, so its descriptor is open before the first count and does not look like a leak.
    static fuzz::MemoryFile input("gif-input");
    input.Store(data, size);

    const int openBefore = fakes::OpenDescriptorCount();
    PictureRead read = GifDecoder().GIFRead(input.Path(), {PixelOrder::Decoder});
    const PixelBlock& block = read.image.pixels;
    const std::int32_t width = read.image.width;
    const std::int32_t height = read.image.height;
    FUZZ_CHECK(fakes::OpenDescriptorCount() == openBefore);

    if (!block) {
        // A failed read names its reason, shows it and gives no picture.
        FUZZ_CHECK(read.status.IsFailure() && !read.status.Text().empty());
        FUZZ_CHECK(read.notices.size() == 1 && read.notices[0].text == read.status.Text());
        FUZZ_CHECK(width == 0 && height == 0);
        return 0;
    }
    // Zero sizes pass here, unlike in the other picture targets.
    FUZZ_CHECK(width >= 0 && width <= 65535 && height >= 0 && height <= 65535);
    fuzz::TouchAll(block.get(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    return 0;
}

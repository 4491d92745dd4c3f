// Fuzz target: BmpCodec::Read on arbitrary bytes. A picture that reads is
// also written back and read again, which must give the same pixels.
#include "codecs/BmpCodec.h"
#include "codecs/RgbImage.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/TempDir.h"

#include <cstring>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= 26) {
        // Declared width and height: 16-bit after a 12-byte info header,
        // 32-bit otherwise, a negative height meaning rows stored top first.
        auto field = [data](std::size_t at, int bytes) {
            std::uint32_t value = 0;
            for (int i = bytes - 1; i >= 0; --i)
                value = (value << 8) | data[at + static_cast<std::size_t>(i)];
            return value;
        };
        const bool core = field(14, 4) == 12;
        const std::int64_t w = core ? field(18, 2) : static_cast<std::int32_t>(field(18, 4));
        const std::int64_t h = core ? field(20, 2) : static_cast<std::int32_t>(field(22, 4));
        if (fuzz::SlowToFuzz(w, h < 0 ? -h : h)) return 0;
    }
    static fuzz::MemoryFile input("bmp-input");
    // The writer replaces its target by renaming a file beside it: a real
    // file in a real folder.
    static const fakes::TempDir folder;
    static const std::string output = folder.File("written.bmp");
    input.Store(data, size);

    const int openBefore = fakes::OpenDescriptorCount();
    PictureRead read = BmpCodec().Read(input.Path(), {PixelOrder::Decoder});
    FUZZ_CHECK(fakes::OpenDescriptorCount() == openBefore);
    FUZZ_CHECK((read.image.pixels != nullptr) == read.status.IsOk());
    FUZZ_CHECK(read.notices.size() == (read.status.IsOk() ? 0u : 1u));
    if (!read.image.pixels) return 0;
    const PixelBlock block = std::move(read.image.pixels);
    const std::int32_t width = read.image.width;
    const std::int32_t height = read.image.height;

    FUZZ_CHECK(width >= 0 && height >= 0);
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3;
    fuzz::TouchAll(block.get(), bytes);

    // The round trip costs far more than the read; keep it to small pictures
    // and to one input in 16 (chosen by content, so a replay does the same).
    std::uint8_t mix = 0;
    for (std::size_t i = 0; i < size; ++i) mix = static_cast<std::uint8_t>(mix * 31 + data[i]);
    if (bytes > (1u << 16) || width > 4096 || height > 4096 || (mix & 15) != 0) return 0;
    SwapRedBlue(block.get(), width, height);
    FlipRows(block.get(), width * 3, height);
    FUZZ_CHECK(BmpCodec().Write(output, block.get(), width, height).IsOk());

    PictureRead readAgain = BmpCodec().Read(output, {PixelOrder::Decoder});
    const PixelBlock again = std::move(readAgain.image.pixels);
    FUZZ_CHECK(again != nullptr && readAgain.status.IsOk());
    FUZZ_CHECK(readAgain.image.width == width && readAgain.image.height == height);
    SwapRedBlue(again.get(), width, height);
    FlipRows(again.get(), width * 3, height);
    FUZZ_CHECK(bytes == 0 || std::memcmp(again.get(), block.get(), bytes) == 0);
    FUZZ_CHECK(fakes::OpenDescriptorCount() == openBefore);
    return 0;
}

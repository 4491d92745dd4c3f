// Fuzz target: JpegFile::Read (libjpeg behind it) on arbitrary bytes.
#include "codecs/JpegFile.h"
#include "fuzz/FuzzSupport.h"

using namespace velmora;

namespace {

// The size in the first frame header (SOFn) of the data, if there is one.
bool DeclaresSlowSize(const std::uint8_t* data, std::size_t size)
{
    for (std::size_t i = 0; i + 8 < size; ++i) {
        if (data[i] != 0xFF)
            continue;
        const std::uint8_t marker = data[i + 1];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            const std::int64_t height = data[i + 5] << 8 | data[i + 6];
            const std::int64_t width = data[i + 7] << 8 | data[i + 8];
            return fuzz::SlowToFuzz(width, height);
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (DeclaresSlowSize(data, size))
        return 0;
    static fuzz::MemoryFile input("jpeg-input");
    input.Store(data, size);

    const int freeBefore = fuzz::LowestFreeDescriptor();
    fuzz::SilentMessages messages;
    std::int32_t width = -1;
    std::int32_t height = -1;
    PixelBlock block = JpegFile::Read(input.Path(), width, height, messages, "velmora");
    FUZZ_CHECK(fuzz::LowestFreeDescriptor() == freeBefore);

    if (!block) {
        // Every failure is shown to the user.
        FUZZ_CHECK(messages.shown >= 1);
        return 0;
    }
    // A read that succeeds shows at most the first warning.
    FUZZ_CHECK(messages.shown <= 1);
    FUZZ_CHECK(width > 0 && height > 0);
    fuzz::TouchAll(block.get(),
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    return 0;
}

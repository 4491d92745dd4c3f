// Fuzz target: GifDecoder::GIFRead on arbitrary bytes.
#include "codecs/GifDecoder.h"
#include "fuzz/FuzzSupport.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static fuzz::MemoryFile input("gif-input");
    input.Store(data, size);

    const int freeBefore = fuzz::LowestFreeDescriptor();
    GifDecoder decoder;
    std::int32_t width = -7;
    std::int32_t height = -9;
    PixelBlock block = decoder.GIFRead(input.Path(), width, height);
    FUZZ_CHECK(fuzz::LowestFreeDescriptor() == freeBefore);

    if (!block) {
        // A failed read names its reason and leaves the sizes alone.
        FUZZ_CHECK(decoder.status != "No Error");
        FUZZ_CHECK(decoder.status != "Non-square pixels in GIF image.\nIgnoring that fact...");
        FUZZ_CHECK(width == -7 && height == -9);
        return 0;
    }
    FUZZ_CHECK(width >= 0 && width <= 65535 && height >= 0 && height <= 65535);
    fuzz::TouchAll(block.get(),
                   static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    return 0;
}

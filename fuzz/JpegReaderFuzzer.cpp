// Fuzz target: JpegFile::Read (libjpeg behind it) on arbitrary bytes.
#include "codecs/JpegErrorExit.h"
#include "codecs/JpegFile.h"
#include "fuzz/FuzzSupport.h"

#include <csetjmp>
#include <cstdio>

using namespace velmora;

namespace {

// The size the reader will decode to, as libjpeg itself reads the header
// (a scan of the bytes for a frame marker is fooled by marker-like bytes in
// tables and application data). Inputs whose header does not read are not
// slow: libjpeg gives up on them before any pixel is made.
bool DeclaresSlowSize(const std::uint8_t* data, std::size_t size) {
    JpegErrorExit errors;
    jpeg_decompress_struct info;
    info.err = UseJpegErrorExit(errors);
    if (setjmp(errors.recovery) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    bool slow = false;
    if (jpeg_read_header(&info, TRUE) == JPEG_HEADER_OK) {
        jpeg_calc_output_dimensions(&info);
        slow = fuzz::SlowToFuzz(info.output_width, info.output_height);
    }
    jpeg_destroy_decompress(&info);
    return slow;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (DeclaresSlowSize(data, size)) return 0;
    static fuzz::MemoryFile input("jpeg-input");
    input.Store(data, size);

    const int openBefore = fakes::OpenDescriptorCount();
    PictureRead read = JpegFile().Read(input.Path(), {PixelOrder::Decoder});
    const Notices& messages = read.notices;
    const PixelBlock& block = read.image.pixels;
    const std::int32_t width = read.image.width;
    const std::int32_t height = read.image.height;
    FUZZ_CHECK(fakes::OpenDescriptorCount() == openBefore);
    FUZZ_CHECK((block == nullptr) == read.status.IsFailure());

    if (!block) {
        // Every failure is shown to the user.
        FUZZ_CHECK(!messages.empty());
        return 0;
    }
    // A read that succeeds shows at most the first warning.
    FUZZ_CHECK(messages.size() <= 1);
    FUZZ_CHECK(width > 0 && height > 0);
    fuzz::TouchAll(block.get(), static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    return 0;
}

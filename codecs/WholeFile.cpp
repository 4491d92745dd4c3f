/*
 * Loads a picture file into one memory block and runs a decoder, given as a function pointer, over
 * it. ReadAndDecode drives the work: DecodeWholeFile reads the file and either decodes its bytes
 * or turns the read result into a codec outcome, and the pixel order is settled afterwards. A
 * failure travels as an outcome value until its text is made at the end.
 */
#include "codecs/WholeFile.h"

#include <cstdio>
#include <new>
#include <utility>

namespace velmora {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

} // namespace

WholeFile ReadPictureFile(const std::string& path) {
    WholeFile whole;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    // The result is still the default CannotOpen here.
    if (!file) return whole;
    if (std::fseek(file.get(), 0, SEEK_END) != 0) {
        whole.result = WholeFile::Result::ReadError;
        return whole;
    }
    const long end = std::ftell(file.get());
    if (end < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        whole.result = WholeFile::Result::ReadError;
        return whole;
    }
    // A negative length has already returned, so the cast keeps the value. Exactly 1 GiB passes;
    // one byte more is refused before any allocation.
    if (static_cast<unsigned long>(end) > kMaxWholeFileBytes) {
        whole.result = WholeFile::Result::TooLarge;
        return whole;
    }
    const std::size_t expected = static_cast<std::size_t>(end);
    whole.bytes.reset(AllocatePixelBytes(expected));
    if (!whole.bytes) {
        whole.result = WholeFile::Result::OutOfMemory;
        return whole;
    }
    // A file that shrinks meanwhile gives fewer bytes, which the decoders
    // see as a cut-off picture.
    whole.size = std::fread(whole.bytes.get(), 1, expected, file.get());
    // A short count alone does not tell an early end from a failed read, so the stream's error
    // flag decides, and a partial block is dropped.
    if (std::ferror(file.get())) {
        whole.result = WholeFile::Result::ReadError;
        whole.bytes.reset();
        whole.size = 0;
        return whole;
    }
    whole.result = WholeFile::Result::Read;
    return whole;
}

namespace {

// The file at `path` decoded by `decode`; its bytes are freed before the
// picture is handed on.
DecodedPicture DecodeWholeFile(const std::string& path, WholeFileDecoder decode) {
    WholeFile file = ReadPictureFile(path);
    DecodedPicture decoded;
    switch (file.result) {
    case WholeFile::Result::Read:
        return decode(file.bytes.get(), file.size);
    case WholeFile::Result::CannotOpen:
        decoded.outcome = CodecOutcome::CannotOpen;
        break;
    case WholeFile::Result::TooLarge:
        decoded.outcome = CodecOutcome::TooLarge;
        break;
    case WholeFile::Result::OutOfMemory:
        decoded.outcome = CodecOutcome::OutOfMemory;
        break;
    case WholeFile::Result::ReadError:
        decoded.outcome = CodecOutcome::Truncated;
        break;
    }
    return decoded;
}

} // namespace

PictureRead ReadAndDecode(const std::string& path, const ReadRequest& request, const char* formatName,
                          WholeFileDecoder decode) {
    DecodedPicture decoded = DecodeWholeFile(path, decode);
    // Decoders deliver bitmap order, so only a request for decoder order needs the swap; a failed
    // decode may have no pixels to swap.
    if (decoded.image.pixels && request.order == PixelOrder::Decoder)
        SwapPixelOrder(decoded.image.pixels.get(), decoded.image.width, decoded.image.height);
    return SettledRead(std::move(decoded.image), DecodeStatus(formatName, path, decoded.outcome));
}

} // namespace velmora

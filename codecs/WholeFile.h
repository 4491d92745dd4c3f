// Reading a picture file into memory in one piece, for the readers whose
// decoders work on the whole compressed picture at once (PNG, WebP).
#pragma once

#include "codecs/DecodeFailure.h"
#include "codecs/PictureRead.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

// The largest file read whole: 1 GiB, far beyond any picture the readers'
// pixel cap lets through, and still a size a 32-bit process can hold.
inline constexpr std::size_t kMaxWholeFileBytes = std::size_t{1} << 30;

struct WholeFile {
    enum class Result { Read, CannotOpen, TooLarge, OutOfMemory, ReadError };
    Result result = Result::CannotOpen;
    PixelBlock bytes; // not null after a Read, also for an empty file
    std::size_t size = 0;
};

// Reads the picture file at `path` (a narrow name, opened with fopen) into
// a pixel-sized block. (Text files are read with common/AtomicFile.h's
// ReadWholeFile, which caps them in its own way.)
WholeFile ReadPictureFile(const std::string& path);

// A whole-file decoder: the file's bytes (which it may use as scratch
// space) to the picture in bitmap order.
using WholeFileDecoder = DecodedPicture (*)(std::uint8_t* bytes, std::size_t size);

// The reader of the `formatName` files that `decode` decodes: reads the file
// at `path` whole, decodes it and gives the picture in the order `request`
// asks for (the scale is not taken); a failure's text names the format, the
// file and the reason (DecodeStatus), also for a file that cannot be read.
PictureRead ReadAndDecode(const std::string& path, const ReadRequest& request, const char* formatName,
                          WholeFileDecoder decode);

} // namespace velmora

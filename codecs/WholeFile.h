// Reading a picture file into memory in one piece, for the readers whose
// decoders work on the whole compressed picture at once (PNG, WebP).
#pragma once

#include "codecs/DecodeFailure.h"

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

// Reads the file at `path` whole and hands its bytes to `decode` (which may
// use them as scratch space); a file that cannot be read gives its reason.
DecodedPicture ReadAndDecode(const std::string& path, DecodedPicture (*decode)(std::uint8_t*, std::size_t));

} // namespace velmora

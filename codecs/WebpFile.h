// The WebP reader (libwebp): lossy and lossless pictures, with or without
// alpha (composited over black); an animated picture gives its first frame
// on its canvas, the rest of the canvas black. Colour profiles are not
// applied.
#pragma once

#include "codecs/DecodeFailure.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

// Decodes the WebP file held in `bytes` into bitmap order.
DecodedPicture DecodeWebp(std::uint8_t* bytes, std::size_t size);

// Reads and decodes the WebP file at `path`.
DecodedPicture ReadWebp(const std::string& path);

} // namespace velmora

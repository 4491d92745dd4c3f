// The WebP reader (libwebp): lossy and lossless pictures, with or without
// alpha (composited over black); an animated picture gives its first frame
// on its canvas, the rest of the canvas black. Colour profiles are not
// applied.
#pragma once

#include "codecs/DecodeFailure.h"
#include "codecs/PictureRead.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

// Decodes the WebP file held in `bytes` into bitmap order.
DecodedPicture DecodeWebp(std::uint8_t* bytes, std::size_t size);

// The WebP reader: the picture at `path` in the order asked for (the scale
// is not taken); a failure's text begins "WebP :" and names the file.
PictureRead ReadWebp(const std::string& path, const ReadRequest& request = {});

} // namespace velmora

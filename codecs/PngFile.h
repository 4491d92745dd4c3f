// The PNG reader: every colour type and bit depth, interlaced or not,
// palette transparency and colour keys, 16-bit samples rounded to 8 bits,
// alpha composited over black. An animated PNG gives its default picture
// (the IDAT one); colour profiles and gamma are not applied. Every chunk's
// CRC and the picture data's checksum are checked.
#pragma once

#include "codecs/DecodeFailure.h"
#include "codecs/PictureRead.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

// Decodes the PNG file held in `bytes` into bitmap order. The bytes are used
// as scratch space (the picture data is gathered in place).
DecodedPicture DecodePng(std::uint8_t* bytes, std::size_t size);

// The PNG reader: the picture at `path` in the order asked for (the scale
// is not taken); a failure's text begins "PNG :" and names the file.
PictureRead ReadPng(const std::string& path, const ReadRequest& request = {});

} // namespace velmora

// The PNG reader: every colour type and bit depth, interlaced or not,
// palette transparency and colour keys, 16-bit samples rounded to 8 bits,
// alpha composited over black. An animated PNG gives its default picture
// (the IDAT one); colour profiles and gamma are not applied. Every chunk's
// CRC and the picture data's checksum are checked.
#pragma once

#include "codecs/DecodeFailure.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace velmora {

// Decodes the PNG file held in `bytes` into bitmap order. The bytes are used
// as scratch space (the picture data is gathered in place).
DecodedPicture DecodePng(std::uint8_t* bytes, std::size_t size);

// Reads and decodes the PNG file at `path`.
DecodedPicture ReadPng(const std::string& path);

} // namespace velmora

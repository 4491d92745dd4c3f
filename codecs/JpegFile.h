#pragma once

#include "codecs/PictureRead.h"

#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// Decodes a JPEG file with libjpeg. The picture's notices are the boxes the
// user is to see: the library's message for a fatal error ("JPEG Fatal
// Error") and for the first warning about a picture it still decodes ("JPEG
// Error"), and the reader's own for a file it cannot open, a picture too
// large or too little memory. A warning leaves the status Ok.
class JpegFile {
public:
    PictureRead Read(const std::string& path, const ReadRequest& request = {});
    // The size the file's header declares, read without decoding (and
    // without a box): nullopt when the file cannot be opened or its header
    // is not a JPEG header.
    std::optional<PictureSize> ReadSize(const std::string& path);
};

} // namespace velmora

#pragma once

#include "codecs/PictureRead.h"

#include <cstdint>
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
};

} // namespace velmora

// One way into the picture readers: chooses the reader for a file, calls it,
// turns its pixels into bitmap order and hands back what it has to say.
#pragma once

#include "codecs/GifDecoder.h"
#include "codecs/PictureRead.h"

#include <optional>
#include <string>
#include <string_view>

namespace velmora {

enum class PictureFormat { Jpeg, Gif, Bmp, Png, Webp, Unknown };

// The format that the end of `path` names, case ignored: ".JPG", ".GIF",
// ".BMP" or ".PNG" (the last four characters), ".JPEG" or ".WEBP" (the last
// five); "photo.jpe" is Unknown.
PictureFormat FormatByEnding(std::string_view path);

// Reads `path` with the reader for `format`. A JPEG picture in a build
// without the JPEG reader, or an Unknown format, fails with a message.
// A GIF file without colour tables comes out black.
PictureRead ReadPicture(const std::string& path, PictureFormat format);

// ReadPicture with `gifColors` as the GIF global colour table kept across
// reads: a GIF file's global table replaces it, and a GIF file without any
// colour table is painted with what an earlier read left there. `request`
// asks for the pixel order (bitmap order by default) and a JPEG scaling.
PictureRead ReadPicture(const std::string& path, PictureFormat format, GifGlobalColors& gifColors,
                        const ReadRequest& request = {});

// The own size of a picture whose reader can decode it smaller (a JPEG,
// at libjpeg's M/8 scalings), from the file's header alone; nullopt for
// the other formats, a build without the JPEG reader, or a header that
// cannot be read.
std::optional<PictureSize> ScalablePictureSize(const std::string& path, PictureFormat format);

// ReadPicture with the format FormatByEnding chooses.
PictureRead ReadPicture(const std::string& path);

} // namespace velmora

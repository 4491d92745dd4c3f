/*
 * Routes a read to one of the format readers and passes back its PictureRead unchanged. The format
 * comes from the caller or from the file name, never from the file's contents, and the overloads
 * of ReadPicture all end in ReadWith. The pixel order is left to each reader, which gets the
 * request as it came.
 */
#include "codecs/PictureReader.h"

#include "codecs/BmpCodec.h"
#include "codecs/GifDecoder.h"
#include "codecs/PngFile.h"
#include "codecs/WebpFile.h"
#include "common/AsciiCase.h"

#ifdef VELMORA_HAVE_JPEG
#include "codecs/JpegFile.h"
#endif

namespace velmora {

namespace {

// Reads the picture with the reader for `format`, in the order `request`
// asks for. Every reader gives its picture, its status and its notices
// itself; the JPEG reader's notices carry their own captions.
PictureRead ReadWith(PictureFormat format, const std::string& path, GifGlobalColors& gifColors,
                     const ReadRequest& request) {
    switch (format) {
    case PictureFormat::Jpeg:
#ifdef VELMORA_HAVE_JPEG
        return JpegFile().Read(path, request);
#else
        // SettledRead turns the status text into the single notice, so this failure looks to the
        // caller like any reader's own.
        return SettledRead({},
                           {CodecOutcome::Unsupported,
                            "JPEG :\nThis build of the program cannot read JPEG pictures:\n" + path + "\n"});
#endif
    case PictureFormat::Gif:
        // Only the GIF reader is given the colour table; reads of other formats leave it as it
        // was.
        return GifDecoder(gifColors).GIFRead(path, request);
    case PictureFormat::Bmp:
        return BmpCodec().Read(path, request);
    case PictureFormat::Png:
        return ReadPng(path, request);
    case PictureFormat::Webp:
        return ReadWebp(path, request);
    case PictureFormat::Unknown:
        break;
    }
    // Reached for Unknown, without the file having been opened.
    return SettledRead(
        {}, {CodecOutcome::NotAPicture, "Not a .jpg, .jpeg, .gif, .bmp, .png or .webp picture:\n" + path});
}

} // namespace

PictureFormat FormatByEnding(std::string_view path) {
    // Shorter names are compared whole, so that ".jpg" itself is a JPEG name.
    const std::string_view ending = path.size() > 4 ? path.substr(path.size() - 4) : path;
    // ".JPEG" has five characters, so it is tested against the whole path: for "photo.jpeg" the
    // four-character ending is "jpeg", which matches none of the short names.
    if (EqualsIgnoringCase(ending, ".JPG") || EndsWithIgnoringCase(path, ".JPEG")) return PictureFormat::Jpeg;
    if (EqualsIgnoringCase(ending, ".GIF")) return PictureFormat::Gif;
    if (EqualsIgnoringCase(ending, ".BMP")) return PictureFormat::Bmp;
    if (EqualsIgnoringCase(ending, ".PNG")) return PictureFormat::Png;
    if (EndsWithIgnoringCase(path, ".WEBP")) return PictureFormat::Webp;
    return PictureFormat::Unknown;
}

PictureRead ReadPicture(const std::string& path, PictureFormat format) {
    // A new table for each call keeps one GIF's colours from reaching the next; callers wanting
    // them carried over pass their own table.
    GifGlobalColors fresh;
    return ReadPicture(path, format, fresh);
}

PictureRead ReadPicture(const std::string& path, PictureFormat format, GifGlobalColors& gifColors,
                        const ReadRequest& request) {
    return ReadWith(format, path, gifColors, request);
}

std::optional<PictureSize> ScalablePictureSize(const std::string& path, PictureFormat format) {
#ifdef VELMORA_HAVE_JPEG
    // A nullopt from ReadSize is passed on, so callers cannot tell an unreadable JPEG from a
    // format that does not scale.
    if (format == PictureFormat::Jpeg) return JpegFile().ReadSize(path);
#else
    (void)path;
#endif
    (void)format;
    return std::nullopt;
}

PictureRead ReadPicture(const std::string& path) { return ReadPicture(path, FormatByEnding(path)); }

} // namespace velmora

#include "codecs/PictureReader.h"

#include "codecs/BmpCodec.h"
#include "codecs/GifDecoder.h"
#include "codecs/PngFile.h"
#include "codecs/WebpFile.h"
#include "common/AsciiCase.h"

#include <utility>

#ifdef VELMORA_HAVE_JPEG
#include "codecs/JpegFile.h"
#endif

namespace velmora {

namespace {

// A failure leaves no pixels and shows its text in a box; a tolerated
// defect keeps the picture and shows nothing.
void Settle(PictureRead& read, CodecStatus status) {
    if (status.IsFailure()) {
        read.image.Clear();
        read.notices.push_back({status.Text()});
    }
    read.status = std::move(status);
}

// The whole-file readers give bitmap order themselves.
void TakeDecoded(DecodedPicture decoded, const char* formatName, const std::string& path,
                 const ReadRequest& request, PictureRead& read) {
    read.image = std::move(decoded.image);
    if (read.image.pixels && request.order == PixelOrder::Decoder)
        SwapPixelOrder(read.image.pixels.get(), read.image.width, read.image.height);
    Settle(read, DecodeStatus(formatName, path, decoded.outcome));
}

// Reads the picture into `read`, in the order `request` asks for.
void ReadWith(PictureFormat format, const std::string& path, GifGlobalColors& gifColors,
              const ReadRequest& request, PictureRead& read) {
    RgbImage& image = read.image;
    switch (format) {
    case PictureFormat::Jpeg: {
#ifdef VELMORA_HAVE_JPEG
        // The JPEG reader makes its boxes itself (with their own captions).
        read = JpegFile().Read(path, request);
#else
        Settle(read, {CodecOutcome::Unsupported,
                      "JPEG :\nThis build of the program cannot read JPEG pictures:\n" + path + "\n"});
#endif
        return;
    }
    case PictureFormat::Gif: {
        read = GifDecoder(gifColors).GIFRead(path, request);
        return;
    }
    case PictureFormat::Bmp: {
        BmpCodec codec;
        image.pixels = codec.Read(path, image.width, image.height, request.order);
        Settle(read, codec.status);
        return;
    }
    case PictureFormat::Png:
        TakeDecoded(ReadPng(path), "PNG", path, request, read);
        return;
    case PictureFormat::Webp:
        TakeDecoded(ReadWebp(path), "WebP", path, request, read);
        return;
    case PictureFormat::Unknown:
        Settle(read,
               {CodecOutcome::NotAPicture, "Not a .jpg, .jpeg, .gif, .bmp, .png or .webp picture:\n" + path});
        return;
    }
}

} // namespace

PictureFormat FormatByEnding(std::string_view path) {
    // Shorter names are compared whole, so that ".jpg" itself is a JPEG name.
    const std::string_view ending = path.size() > 4 ? path.substr(path.size() - 4) : path;
    if (EqualsIgnoringCase(ending, ".JPG") || EndsWithIgnoringCase(path, ".JPEG")) return PictureFormat::Jpeg;
    if (EqualsIgnoringCase(ending, ".GIF")) return PictureFormat::Gif;
    if (EqualsIgnoringCase(ending, ".BMP")) return PictureFormat::Bmp;
    if (EqualsIgnoringCase(ending, ".PNG")) return PictureFormat::Png;
    if (EndsWithIgnoringCase(path, ".WEBP")) return PictureFormat::Webp;
    return PictureFormat::Unknown;
}

PictureRead ReadPicture(const std::string& path, PictureFormat format) {
    GifGlobalColors fresh;
    return ReadPicture(path, format, fresh);
}

PictureRead ReadPicture(const std::string& path, PictureFormat format, GifGlobalColors& gifColors,
                        const ReadRequest& request) {
    PictureRead read;
    ReadWith(format, path, gifColors, request, read);
    return read;
}

std::optional<PictureSize> ScalablePictureSize(const std::string& path, PictureFormat format) {
#ifdef VELMORA_HAVE_JPEG
    if (format == PictureFormat::Jpeg) return JpegFile().ReadSize(path);
#else
    (void)path;
#endif
    (void)format;
    return std::nullopt;
}

PictureRead ReadPicture(const std::string& path) { return ReadPicture(path, FormatByEnding(path)); }

} // namespace velmora

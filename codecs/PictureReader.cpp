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

constexpr char kGifFine[] = "No Error";
constexpr char kBmpFine[] = "OK";

void ToBitmapOrder(RgbImage& image) {
    SwapRedBlue(image.pixels.get(), image.width, image.height);
    FlipRows(image.pixels.get(), image.width * 3, image.height);
}

// The whole-file readers give bitmap order themselves.
void TakeDecoded(DecodedPicture decoded, const char* formatName, const std::string& path, PictureRead& read) {
    if (decoded.failure != DecodeFailure::None) {
        read.messages.push_back({DecodeFailureText(formatName, path, decoded.failure)});
        return;
    }
    read.image = std::move(decoded.image);
}

// Reads `path` into `read`; true when the pixels came in decoder order.
bool ReadWith(PictureFormat format, const std::string& path, GifGlobalColors& gifColors, PictureRead& read) {
    RgbImage& image = read.image;
    switch (format) {
    case PictureFormat::Jpeg:
#ifdef VELMORA_HAVE_JPEG
        image.pixels = JpegFile::Read(path, image.width, image.height, read.messages);
#else
        read.messages.push_back(
            {"JPEG :\nThis build of the program cannot read JPEG pictures:\n" + path + "\n"});
#endif
        return true;
    case PictureFormat::Gif: {
        GifDecoder decoder(gifColors);
        image.pixels = decoder.GIFRead(path, image.width, image.height);
        if (!image.pixels) {
            read.messages.push_back({decoder.status});
        } else if (decoder.status != kGifFine) {
            read.warning = decoder.status;
        }
        return true;
    }
    case PictureFormat::Bmp: {
        BmpCodec codec;
        image.pixels = codec.Read(path, image.width, image.height);
        if (!image.pixels || codec.status != kBmpFine) {
            image.Clear();
            read.messages.push_back({codec.status});
        }
        return true;
    }
    case PictureFormat::Png:
        TakeDecoded(ReadPng(path), "PNG", path, read);
        return false;
    case PictureFormat::Webp:
        TakeDecoded(ReadWebp(path), "WebP", path, read);
        return false;
    case PictureFormat::Unknown:
        read.messages.push_back({"Not a .jpg, .gif, .bmp, .png or .webp picture:\n" + path});
        return false;
    }
    return false;
}

} // namespace

PictureFormat FormatByEnding(std::string_view path) {
    // Shorter names are compared whole, so that ".jpg" itself is a JPEG name.
    const std::string_view ending = path.size() > 4 ? path.substr(path.size() - 4) : path;
    if (EqualsIgnoringCase(ending, ".JPG")) return PictureFormat::Jpeg;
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

PictureRead ReadPicture(const std::string& path, PictureFormat format, GifGlobalColors& gifColors) {
    PictureRead read;
    const bool decoderOrder = ReadWith(format, path, gifColors, read);
    if (read.image.pixels && decoderOrder) ToBitmapOrder(read.image);
    return read;
}

PictureRead ReadPicture(const std::string& path) { return ReadPicture(path, FormatByEnding(path)); }

} // namespace velmora

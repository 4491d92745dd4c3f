#include "tools/convert/PictureConverter.h"

#include "codecs/BmpCodec.h"
#include "codecs/GifDecoder.h"
#include "codecs/JpegFile.h"
#include "codecs/RgbImage.h"

#include <cctype>

namespace velmora {

MessageAnswer StreamMessageBoxes::Show(const std::string& text, const std::string& caption,
                                       MessageButtons /*buttons*/, MessageIcon /*icon*/) {
    out_ << caption << ": " << text;
    if (text.empty() || text.back() != '\n') out_ << '\n';
    out_.flush();
    return MessageAnswer::Ok;
}

namespace {

enum class PictureKind { Jpeg, Gif, Bmp, Unknown };

bool EqualsIgnoringCase(const std::string& a, const char* b) {
    std::size_t i = 0;
    for (; i < a.size() && b[i] != '\0'; ++i) {
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && b[i] == '\0';
}

PictureKind KindOf(const std::string& path) {
    const std::string ending = path.size() > 4 ? path.substr(path.size() - 4) : path;
    if (EqualsIgnoringCase(ending, ".JPG")) return PictureKind::Jpeg;
    if (EqualsIgnoringCase(ending, ".GIF")) return PictureKind::Gif;
    if (EqualsIgnoringCase(ending, ".BMP")) return PictureKind::Bmp;
    return PictureKind::Unknown;
}

} // namespace

bool ConvertPicture(const std::string& picture, const std::string& output, MessageBoxes& messages,
                    const std::string& programName) {
    auto report = [&](const std::string& text) {
        messages.Show(picture + ": " + text, programName, MessageButtons::Ok, MessageIcon::Exclamation);
    };
    RgbImage image;
    const PictureKind kind = KindOf(picture);
    switch (kind) {
    case PictureKind::Jpeg:
        image.pixels = JpegFile::Read(picture, image.width, image.height, messages, programName);
        if (!image.pixels) return false; // the reader has shown why
        break;
    case PictureKind::Gif: {
        GifDecoder decoder;
        image.pixels = decoder.GIFRead(picture, image.width, image.height);
        if (!image.pixels) {
            report(decoder.status);
            return false;
        }
        if (decoder.status != "No Error") report(decoder.status); // a warning
        break;
    }
    case PictureKind::Bmp: {
        BmpCodec codec;
        image.pixels = codec.Read(picture, image.width, image.height);
        if (!image.pixels) {
            report(codec.status);
            return false;
        }
        if (output.empty()) return true; // a bitmap is used where it is
        break;
    }
    case PictureKind::Unknown:
        report("not a .jpg, .gif or .bmp picture");
        return false;
    }

    SwapRedBlue(image.pixels.get(), image.width, image.height);
    FlipRows(image.pixels.get(), image.width * 3, image.height);
    BmpCodec writer;
    writer.Write(output.empty() ? picture + ".bmp" : output, image.pixels.get(), image.width, image.height);
    if (writer.status != "OK") {
        report(writer.status);
        return false;
    }
    return true;
}

} // namespace velmora

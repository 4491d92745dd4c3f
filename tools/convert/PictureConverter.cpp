/*
 * Reads a picture in the format its name's ending selects and writes the pixels as a BMP file,
 * reporting problems through a message box interface. ConvertPicture gets the format from
 * ConverterFormat, passes on the reader's notices and stops before writing when the read failed.
 * StreamMessageBoxes turns such reports into lines of text.
 */
#include "tools/convert/PictureConverter.h"

#include "codecs/BmpCodec.h"
#include "common/AsciiCase.h"

namespace velmora {

MessageAnswer StreamMessageBoxes::Show(const std::string& text, const std::string& caption,
                                       MessageButtons /*buttons*/, MessageIcon /*icon*/) {
    out_ << caption << ": " << text;
    if (text.empty() || text.back() != '\n') out_ << '\n';
    out_.flush();
    // There is no user to ask, so each box counts as confirmed.
    return MessageAnswer::Ok;
}

PictureFormat ConverterFormat(const std::string& path) {
    if (EndsWithIgnoringCase(path, ".jpeg") || EndsWithIgnoringCase(path, ".jpe")) return PictureFormat::Jpeg;
    return FormatByEnding(path);
}

ConvertResult ConvertPicture(const std::string& picture, const std::string& output, MessageBoxes& messages,
                             const std::string& programName) {
    auto report = [&](const std::string& file, const Notice& message) {
        messages.Show(file + ": " + message.text, message.caption.empty() ? programName : message.caption,
                      MessageButtons::Ok, MessageIcon::Exclamation);
    };
    const PictureFormat format = ConverterFormat(picture);
    if (format == PictureFormat::Unknown) {
        report(picture, {"not a .jpg, .jpeg, .jpe, .gif, .bmp, .png or .webp picture"});
        return ConvertResult::Failed;
    }
    PictureRead read = ReadPicture(picture, format);
    // Comes before the success check so that the notices of a failed read are shown too.
    for (const Notice& message : read.notices) report(picture, message);
    if (!read.Succeeded()) return ConvertResult::Failed;
    if (read.status.IsTolerated()) report(picture, {read.status.Text()});

    // Placed after the read, so an unreadable BMP picture still ends as Failed.
    if (format == PictureFormat::Bmp && output.empty()) {
        report(picture, {"already a BMP picture, nothing written (give -o to write a copy)"});
        return ConvertResult::AlreadyBitmap;
    }
    // Appending keeps a.jpg and a.png apart, as a.jpg.bmp and a.png.bmp.
    const std::string target = output.empty() ? picture + ".bmp" : output;
    const CodecStatus written =
        BmpCodec().Write(target, read.image.pixels.get(), read.image.width, read.image.height);
    if (written.IsFailure()) {
        report(target, {written.Text()});
        return ConvertResult::Failed;
    }
    return ConvertResult::Written;
}

} // namespace velmora

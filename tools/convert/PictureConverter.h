// Turns one picture file (JPEG, GIF, BMP, PNG or WebP) into a 24-bit BMP file, as the
// main window does when a picture is opened.
#pragma once

#include "codecs/PictureReader.h"
#include "common/Platform.h"

#include <ostream>
#include <string>

namespace velmora {

// Message boxes of a command-line program: each box becomes a line on a
// stream (the caption, then the text).
class StreamMessageBoxes : public MessageBoxes {
public:
    explicit StreamMessageBoxes(std::ostream& out) : out_(out) {}
    MessageAnswer Show(const std::string& text, const std::string& caption, MessageButtons buttons,
                       MessageIcon icon) override;

private:
    std::ostream& out_;
};

// The reader the converter uses for `path`: the main window's rule (the
// ending ".JPG", ".GIF", ".BMP", ".PNG" or ".WEBP", case ignored), and also
// ".jpeg" and ".jpe" for JPEG, the other endings JPEG files commonly have.
PictureFormat ConverterFormat(const std::string& path);

enum class ConvertResult {
    Written,
    // A BMP picture without an output name: it was read and is usable where
    // it is; writing a copy beside it would only double it.
    AlreadyBitmap,
    Failed,
};

// Reads `picture` and writes it as a 24-bit BMP file to `output`; an empty
// `output` means beside the source as picture + ".bmp", except for a BMP
// source, which is then only read. Every message names the file it is about
// (the picture, or the output that could not be written) and goes to
// `messages` captioned with the reader's caption or `programName`; so does
// the note that nothing was written for a BMP source.
ConvertResult ConvertPicture(const std::string& picture, const std::string& output, MessageBoxes& messages,
                             const std::string& programName);

} // namespace velmora

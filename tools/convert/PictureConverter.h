// Turns one picture file (.jpg, .gif or .bmp) into a 24-bit BMP file, as the
// main window does when a picture is opened.
#pragma once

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

// Decodes `picture` with the reader that its last four characters choose
// (".JPG", ".GIF", ".BMP", case ignored) and writes it as a 24-bit BMP file to
// `output`; an empty `output` means beside the source as picture + ".bmp",
// except for a BMP source, which is then only read. Failures and warnings go
// to `messages` (status texts are shown with the caption `programName`).
// Returns true when the picture was read and, where due, written.
bool ConvertPicture(const std::string& picture, const std::string& output, MessageBoxes& messages,
                    const std::string& programName);

} // namespace velmora

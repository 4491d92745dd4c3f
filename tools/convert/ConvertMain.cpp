// velmora-convert [-o OUT.bmp] PICTURE...
//
// Converts each picture to a 24-bit BMP file. Exit status: 0 when every
// picture was written (or, for a BMP picture without -o, read), 1 when any
// failed, 2 for a usage error.
#include "codecs/RgbImage.h"
#include "tools/convert/MemoryAdvice.h"
#include "tools/convert/PictureConverter.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

// Also captions the messages for which the reader supplies no caption.
constexpr char kProgram[] = "velmora-convert";
constexpr char kUsage[] = "usage: velmora-convert [-o OUT.bmp] PICTURE...\n";

// Returns the exit status, so that main can report a problem and leave in one statement.
int UsageError(const std::string& problem) {
    std::cerr << kProgram << ": " << problem << "\n" << kUsage;
    return 2;
}

int Help() {
    std::cout << kUsage
              << "\n"
                 "Turns each JPEG (.jpg, .jpeg, .jpe), GIF (.gif), PNG (.png), WebP (.webp) or\n"
                 "BMP (.bmp) picture into a 24-bit BMP file beside it, named PICTURE.bmp\n"
                 "(photo.jpg gives photo.jpg.bmp). Transparent parts become black; colour\n"
                 "profiles are not applied. An animated picture gives its first frame.\n"
                 "A BMP picture is only checked unless -o names a copy to write.\n"
                 "\n"
                 "  -o OUT.bmp   write the one PICTURE given to OUT.bmp instead\n"
                 "  --help       show this help and exit\n"
                 "  --version    show the version and exit\n"
                 "  --           end of options: every later argument is a picture\n"
                 "\n"
                 "Exit status: 0 every picture written, 1 a picture failed, 2 wrong usage.\n";
    return 0;
}

int Version() {
    std::cout << kProgram << " " << VELMORA_VERSION << "\n";
    return 0;
}

} // namespace

// Goes through all arguments before the first picture is opened, so a usage error leaves nothing
// half converted.
int main(int argc, char** argv) {
    // Stays empty without -o, which ConvertPicture takes as a request to write beside the source.
    std::string output;
    bool outputGiven = false;
    std::vector<std::string> pictures;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Just the first "--" is special; a second one is taken as a picture name.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--help") {
            // Takes effect at once: later arguments are not looked at, but a wrong one before it
            // has already ended the run with status 2.
            return Help();
        } else if (!optionsEnded && arg == "--version") {
            return Version();
        } else if (!optionsEnded && arg == "-o") {
            if (outputGiven) return UsageError("-o given twice");
            // An empty name is refused because ConvertPicture could not tell it from a missing -o.
            if (i + 1 >= argc || std::string(argv[i + 1]).empty()) return UsageError("-o needs a file name");
            // Steps over the name so that it is not read again as a picture or an option; it may
            // therefore begin with '-'.
            output = argv[++i];
            outputGiven = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short for this branch and counts as a picture name.
            return UsageError("unknown option " + arg);
        } else {
            pictures.push_back(arg);
        }
    }
    // Checked after the loop because -o may stand before or after the picture.
    if (pictures.empty()) return UsageError("no picture given");
    if (outputGiven && pictures.size() > 1) return UsageError("-o takes exactly one picture");

    velmora::SetLargeBlockAdvice(velmora::AdviseHugePages);
    velmora::StreamMessageBoxes messages(std::cerr);
    bool allWritten = true;
    for (const std::string& picture : pictures) {
        // A failure does not stop the remaining pictures, and AlreadyBitmap counts as success.
        if (velmora::ConvertPicture(picture, output, messages, kProgram) == velmora::ConvertResult::Failed)
            allWritten = false;
    }
    return allWritten ? 0 : 1;
}

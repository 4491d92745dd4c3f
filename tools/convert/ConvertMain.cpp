// velmora-convert [-o OUT.bmp] PICTURE...
//
// Converts each picture to a 24-bit BMP file. Exit status: 0 when every
// picture was written, 1 when any failed, 2 for a usage error.
#include "codecs/RgbImage.h"
#include "tools/convert/MemoryAdvice.h"
#include "tools/convert/PictureConverter.h"

#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr char kProgram[] = "velmora-convert";

int UsageError(const std::string& problem) {
    std::cerr << kProgram << ": " << problem << "\n"
              << "usage: " << kProgram << " [-o OUT.bmp] PICTURE...\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string output;
    bool outputGiven = false;
    std::vector<std::string> pictures;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "-o") {
            if (outputGiven) return UsageError("-o given twice");
            if (i + 1 >= argc || std::string(argv[i + 1]).empty()) return UsageError("-o needs a file name");
            output = argv[++i];
            outputGiven = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            return UsageError("unknown option " + arg);
        } else {
            pictures.push_back(arg);
        }
    }
    if (pictures.empty()) return UsageError("no picture given");
    if (outputGiven && pictures.size() > 1) return UsageError("-o takes exactly one picture");

    velmora::SetLargeBlockAdvice(velmora::AdviseHugePages);
    velmora::StreamMessageBoxes messages(std::cerr);
    bool allWritten = true;
    for (const std::string& picture : pictures) {
        if (!velmora::ConvertPicture(picture, output, messages, kProgram)) allWritten = false;
    }
    return allWritten ? 0 : 1;
}

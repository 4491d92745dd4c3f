// Writes the Win32 resources of velmora and velsetup into one folder: the
// resource scripts velmora.rc and velsetup.rc (from the UI data) and the
// icon and bitmap files they name (from the generator's pictures).
//
//   velmora-win-resources IMAGES_DIR OUTPUT_DIR
//
// IMAGES_DIR is resources/images. The Windows build runs this before it
// compiles the scripts with windres.
#include "codecs/BmpCodec.h"
#include "common/AtomicFile.h"
#include "frontend/qt-velsetup/SetupPicture.h"
#include "resources/win32/PictureFiles.h"
#include "resources/win32/RcScript.h"
#include "uidata/Resources.h"
#include "uidata/SetupResources.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace velmora;
using namespace velmora::winres;

// Copies the pixels row by row as bytes in the order R, G, B, A, without padding between rows: a
// 16 by 16 icon gives 16 rows of 64 bytes, 1024 in all. A null image has width and height 0, so
// the loop does not run and rgba stays empty, which Bitmap tests for.
winres::RgbaPicture FromImage(const QImage& source) {
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    winres::RgbaPicture picture;
    picture.width = image.width();
    picture.height = image.height();
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = image.constScanLine(y);
        picture.rgba.insert(picture.rgba.end(), row, row + 4 * image.width());
    }
    return picture;
}

// Collects failures instead of stopping at the first: Fail prints each one and clears ok_, the
// remaining files are still attempted, and main reads ok() once at the end for the exit code.
class Writer {
public:
    Writer(std::string images, std::string output) : images_(std::move(images)), output_(std::move(output)) {}

    bool ok() const { return ok_; }

    winres::RgbaPicture Load(const char* name) {
        const std::string path = images_ + "/" + name;
        // The folder part of the path comes from argv, so it is decoded from the local 8-bit
        // encoding. After a failed read the caller still gets a picture, an empty one.
        QImage image(QString::fromLocal8Bit(path.c_str()));
        if (image.isNull()) Fail("cannot read " + path);
        return FromImage(image);
    }

    void Text(const char* name, const std::string& content) { Bytes(name, content); }

    void Icon(const char* name, const std::vector<winres::RgbaPicture>& pictures) {
        const std::vector<std::uint8_t> bytes = IconFileBytes(pictures);
        if (bytes.empty()) return Fail(std::string("bad icon pictures for ") + name);
        // Built from a range, so zero bytes inside the icon data are kept.
        Bytes(name, std::string(bytes.begin(), bytes.end()));
    }

    void Bitmap(const char* name, const winres::RgbaPicture& picture, Rgb background) {
        // For a picture from Load, empty means the failure is already reported, so nothing more is
        // said.
        if (picture.rgba.empty()) return;
        const std::vector<std::uint8_t> pixels = BitmapOrderPixels(picture, background);
        const CodecStatus written =
            BmpCodec().Write(output_ + "/" + name, pixels.data(), picture.width, picture.height);
        if (written.IsFailure()) Fail(output_ + "/" + name + ": " + written.Text());
    }

private:
    void Bytes(const char* name, const std::string& content) {
        const std::string path = output_ + "/" + name;
        std::error_code error;
        if (!ReplaceFileAtomically(path, content, {}, &error)) Fail(path + ": " + error.message());
    }

    void Fail(const std::string& message) {
        std::fprintf(stderr, "velmora-win-resources: %s\n", message.c_str());
        ok_ = false;
    }

    std::string images_;
    std::string output_;
    bool ok_ = true;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: velmora-win-resources IMAGES_DIR OUTPUT_DIR\n");
        return 2;
    }
    // Pictures are drawn off screen: no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The constructor picks the platform plugin, so the variable must be set before it. Pixmaps
    // also need this object alive.
    QGuiApplication app(argc, argv);

    Writer writer(argv[1], argv[2]);
    writer.Text("velmora.rc", VelmoraScript());
    writer.Text("velsetup.rc", VelsetupScript());

    // The output names must match kVelmoraPictures and kVelsetupPictures, since the scripts refer
    // to the files by them.
    writer.Icon("velmora.ico", {writer.Load("velmora-16.png"), writer.Load("velmora-32.png"),
                                writer.Load("velmora-48.png")});
    writer.Icon("velsetup.ico", {writer.Load("velmora-16.png"), writer.Load("velmora-32.png")});
    // Pictures with transparent parts lie on the white of velmora's dialogs.
    writer.Bitmap("start-picture.bmp", writer.Load("start-picture.png"), kWhite);
    writer.Bitmap("list-banner.bmp", writer.Load("list-banner.png"), kWhite);
    writer.Bitmap("about-background.bmp", writer.Load("about-background.png"), kWhite);
    // Drawn by code rather than read from IMAGES_DIR, and laid on kNavy instead of kWhite.
    writer.Bitmap("setup-picture.bmp", FromImage(SetupPicture().toImage()), setup_resources::kNavy);
    return writer.ok() ? 0 : 1;
}

/*
 * Checks how pictures and folders get into the main dialog and what it then shows, lists, paints
 * and sets as wallpaper. A file arrives through the Open command or a drop; a JPEG or GIF is
 * converted to a bitmap beside the source, while a BMP is used in place. The result becomes the
 * current path and preview, which the paint, Add and Set commands then use. Real files in a
 * temporary folder go through the real codecs, while messages, window calls and wallpaper changes
 * are recorded by fakes. Dropped folders take another route, into the folder list.
 */
#include "app/WallpaperDlg.h"

#include "codecs/BmpCodec.h"
#include "codecs/PictureReader.h"
#include "tests/app/FakeMainWindowView.h"
#include "tests/app/PictureFixtures.h"
#include "tests/support/FakeFolders.h"
#include "tests/support/FakeServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace velmora {
namespace {

using fakes::FakeMainWindowView;
using fakes::FakeServices;
using fakes::ShownMessages;

#ifdef VELMORA_HAVE_JPEG
// A constant rather than an #ifdef around the tests: they are compiled in both builds and skip
// themselves at run time when the reader is left out.
constexpr bool kHaveJpegReader = true;
#else
constexpr bool kHaveJpegReader = false;
#endif
constexpr char kNoJpegReader[] = "this build leaves the JPEG reader out";

const std::string kAdded = "Image successfully added to Image List.";
const std::string kNoImage = "No image loaded currently. Open an image first.";

// The bytes of a picture in bitmap order (bottom row first, B G R).
std::vector<std::uint8_t> Bytes(const RgbImage& image) {
    // A released or never loaded picture has null pixels and gives an empty vector, so it can be
    // compared like any other. Rows are packed without padding: 16 x 16 gives 16 * 16 * 3 = 768
    // bytes. The cast comes first so that the product is computed as size_t.
    if (!image.pixels) return {};
    const auto size = static_cast<std::size_t>(image.width) * image.height * 3;
    return {image.pixels.get(), image.pixels.get() + size};
}

// Reads a BMP file back and puts it into bitmap order, as the preview keeps it.
std::vector<std::uint8_t> BitmapOrderOfFile(const std::string& path, std::int32_t& width,
                                            std::int32_t& height) {
    // Goes through ReadPicture, as a second reading independent of the dialog, so a test can
    // compare the preview with what is really on disk. The size comes back through the two
    // reference parameters.
    PictureRead read = ReadPicture(path, PictureFormat::Bmp);
    EXPECT_TRUE(read.notices.empty());
    width = read.image.width;
    height = read.image.height;
    return Bytes(read.image);
}

// Starts the dialog and then clears messages and the view log, so tests compare only what their
// own actions caused. The other records, such as timers and store writes, still hold the start-up
// entries.
class PictureCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        dialog.OnInitDialog();
        fake.messages.shown.clear();
        view.log.clear();
    }

    // Writes `bytes` as pics/<name> and returns its full path.
    std::string Picture(const std::string& name, const std::string& bytes) {
        // The name's ending decides which reader is used, not the bytes, so tests can put any
        // content under any name.
        fake.dir.Write("pics/" + name, bytes);
        return fake.dir.File("pics/" + name);
    }
    // Writes a BMP file from pixels given in bitmap order.
    std::string BmpPicture(const std::string& name, std::int32_t width, std::int32_t height,
                           const std::vector<std::uint8_t>& bitmapOrder) {
        // The codec writes straight to the path and not through fake.dir, so the folder has to
        // exist first. Creating it again for a later picture is harmless.
        std::filesystem::create_directories(fake.dir.Path() / "pics");
        const std::string path = fake.dir.File("pics/" + name);
        const CodecStatus written = BmpCodec().Write(path, bitmapOrder.data(), width, height);
        EXPECT_TRUE(written.IsOk()) << written.Text();
        return path;
    }
    void Open(const std::string& path) {
        // The path the fake file dialog will answer with. Calling OnOpenImage without setting it
        // stands for a cancelled dialog.
        view.fileToOpen = path;
        dialog.OnOpenImage();
    }
    std::string ListFile() const { return fake.dir.Read("windows/Velmora.LST"); }

    FakeServices fake;
    FakeMainWindowView view;
    CWallpaperDlg dialog{fake, view};
};

TEST_F(PictureCommandsTest, OpenJpegWritesBitmapBesideItReadsItBackAndTitlesWindow) {
    if (!kHaveJpegReader) GTEST_SKIP() << kNoJpegReader;
    const std::string source = Picture("sea.JPG", fixtures::kRedOverBlueJpeg);
    Open(source);

    EXPECT_EQ(view.openDialogTitle, "Choose an image file");
    // Ends the test on a wrong count, as the lines below index up to element 4.
    ASSERT_EQ(view.openDialogFilters.size(), 5u);
    // The first filter takes every type a reader reads.
    EXPECT_STREQ(view.openDialogFilters[0].text,
                 "Supported Files Types(*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.webp;)");
    EXPECT_STREQ(view.openDialogFilters[0].patterns, "*.bmp;*.gif;*.jpg;*.jpeg;*.png;*.webp;");
    EXPECT_STREQ(view.openDialogFilters[1].text, "Bitmaps (*.bmp)");
    EXPECT_STREQ(view.openDialogFilters[2].text, "GIF Files (*.gif)");
    EXPECT_STREQ(view.openDialogFilters[3].text, "JPEG Files (*.jpg)");
    EXPECT_STREQ(view.openDialogFilters[3].patterns, "*.jpg");
    EXPECT_STREQ(view.openDialogFilters[4].text, "PNG and WebP Files (*.png;*.webp)");
    EXPECT_STREQ(view.openDialogFilters[4].patterns, "*.png;*.webp");
    EXPECT_EQ(view.hiddenControls, std::vector<int>{1006});
    EXPECT_TRUE(fake.messages.shown.empty());

    // The ending is appended to the full name, not swapped for the old one, so sea.JPG becomes
    // sea.JPG.bmp.
    const std::string written = source + ".bmp";
    EXPECT_EQ(dialog.CurrentPicturePath(), written);
    std::int32_t width = 0, height = 0;
    const std::vector<std::uint8_t> fromFile = BitmapOrderOfFile(written, width, height);
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    EXPECT_EQ(dialog.PreviewImage().width, 16);
    EXPECT_EQ(dialog.PreviewImage().height, 16);
    EXPECT_EQ(Bytes(dialog.PreviewImage()), fromFile) << "the preview is the file read back";

    // Bitmap order: the first row is the picture's bottom row (blue), bytes B G R.
    const std::uint8_t* bottomLeft = dialog.PreviewImage().pixels.get();
    // JPEG is lossy, so the colours are checked against limits and not exact values: blue near 255
    // and red near 0 here, and the reverse in the top row.
    EXPECT_GT(bottomLeft[0], 240);
    EXPECT_LT(bottomLeft[2], 16);
    // Skips the 15 rows below the top one, each 16 pixels of 3 bytes: 15 * 48 = 720 bytes.
    const std::uint8_t* topLeft = bottomLeft + 15 * 16 * 3;
    EXPECT_LT(topLeft[0], 16);
    EXPECT_GT(topLeft[2], 240);

    // Zero means that each wait cursor begun was also ended.
    EXPECT_EQ(view.waitDepth, 0);
    EXPECT_TRUE(view.Called("BeginWaitCursor"));
    EXPECT_EQ(view.log.back(), "Invalidate");

    // Opening only asks for a repaint, as its last view call; the title with the path is set when
    // the paint arrives.
    dialog.OnPaint();
    EXPECT_EQ(view.title, "Velmora 3.0  " + written);
    ASSERT_EQ(view.painted.size(), 1u);
    EXPECT_EQ(view.painted[0].header.biWidth, 16);
    EXPECT_EQ(view.painted[0].header.biHeight, 16);
    EXPECT_EQ(view.painted[0].header.biBitCount, 24);
    // 16 pixels take 48 bytes, already a multiple of four, so no padding is added and the painted
    // bits equal the file's pixels exactly.
    EXPECT_EQ(view.painted[0].stride, 48);
    EXPECT_EQ(view.painted[0].bits, fromFile);
}

TEST_F(PictureCommandsTest, OpeningSameJpegTwiceOverwritesItsBitmap) {
    if (!kHaveJpegReader) GTEST_SKIP() << kNoJpegReader;
    const std::string source = Picture("sea.jpg", fixtures::kRedOverBlueJpeg);
    Open(source);
    // Damages the converted file, so the second Open passes only if it writes the bitmap afresh
    // instead of reusing the one it finds.
    fake.dir.Write("pics/sea.jpg.bmp", "spoilt");
    Open(source);
    EXPECT_EQ(dialog.CurrentPicturePath(), source + ".bmp");
    std::int32_t width = 0, height = 0;
    EXPECT_EQ(BitmapOrderOfFile(source + ".bmp", width, height), Bytes(dialog.PreviewImage()));
    EXPECT_FALSE(fake.dir.Exists("pics/sea.jpg.bmp.bmp"));
}

// One red pixel in B G R order is 0, 0, 255; a reader that left the bytes as R G B would give 255,
// 0, 0.
TEST_F(PictureCommandsTest, OpenGifConvertsToBitmapOrder) {
    const std::string source = Picture("dot.gif", fixtures::kRedPixelGif);
    Open(source);
    EXPECT_TRUE(fake.messages.shown.empty());
    EXPECT_EQ(dialog.CurrentPicturePath(), source + ".bmp");
    EXPECT_TRUE(fake.dir.Exists("pics/dot.gif.bmp"));
    EXPECT_EQ(Bytes(dialog.PreviewImage()), (std::vector<std::uint8_t>{0, 0, 255}));
}

// The dialog carries GIF colours over from one Open to the next, so the same file gives different
// pixels depending on what was opened before: black at first, red after the red GIF.
TEST_F(PictureCommandsTest, GifWithoutColourTableTakesTheColoursOfAnEarlierGif) {
    // This has to be opened before any GIF with a table, or the black starting colours could not
    // be seen.
    const std::string bare = Picture("bare.gif", fixtures::kTablelessPixelGif);
    Open(bare);
    EXPECT_EQ(Bytes(dialog.PreviewImage()), (std::vector<std::uint8_t>{0, 0, 0}));

    Open(Picture("red.gif", fixtures::kRedPixelGif));
    // Opening a BMP in between leaves the kept colours alone.
    Open(BmpPicture("grey.bmp", 1, 1, {7, 7, 7}));
    Open(bare);
    EXPECT_TRUE(fake.messages.shown.empty());
    EXPECT_EQ(Bytes(dialog.PreviewImage()), (std::vector<std::uint8_t>{0, 0, 255}));
}

TEST_F(PictureCommandsTest, OpenBmpUsesItWhereItIsAndWritesNothing) {
    // Each row is 6 bytes, which a BMP file pads to 8. The preview must come back as the 12 bytes
    // without padding.
    const std::vector<std::uint8_t> pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const std::string source = BmpPicture("wall.Bmp", 2, 2, pixels);
    Open(source);
    EXPECT_EQ(dialog.CurrentPicturePath(), source);
    EXPECT_EQ(Bytes(dialog.PreviewImage()), pixels);
    // Counts the entries of the folder: only the source itself, so no wall.Bmp.bmp was written.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fake.dir.Path() / "pics"),
                            std::filesystem::directory_iterator()),
              1);
    EXPECT_TRUE(fake.messages.shown.empty());
}

TEST_F(PictureCommandsTest, CancelledOpenDialogChangesNothing) {
    // No file was chosen, so the dialog must stop right after asking: no wait cursor, no hidden
    // control and no repaint.
    dialog.OnOpenImage();
    EXPECT_EQ(view.log, std::vector<std::string>{"ChooseFileToOpen"});
    EXPECT_TRUE(dialog.CurrentPicturePath().empty());
}

TEST_F(PictureCommandsTest, AnEndingNoReaderTakesIsSaidNamingTheFileAndOpensNothing) {
    for (const char* name : {"photo.jpe", "notes.txt", "x"}) {
        // Puts a good picture in place first, so the checks below show that the refusal releases
        // it and does not merely find nothing there.
        Open(Picture("red.gif", fixtures::kRedPixelGif));
        fake.messages.shown.clear();
        // The content is a proper JPEG each time, so the refusal rests on the name alone. The name
        // "x" covers a file with no ending.
        const std::string other = Picture(name, fixtures::kRedOverBlueJpeg);
        Open(other);
        EXPECT_EQ(fake.messages.shown,
                  (ShownMessages{{"Not a .jpg, .jpeg, .gif, .bmp, .png or .webp picture:\n" + other,
                                  "velmora", MessageButtons::Ok, MessageIcon::None}}))
            << name;
        EXPECT_EQ(dialog.CurrentPicturePath(), "");
        EXPECT_FALSE(dialog.PreviewImage().pixels) << name;
        dialog.OnPaint();
        EXPECT_EQ(view.title, "Velmora 3.0  ");
    }
    EXPECT_FALSE(fake.dir.Exists("pics/photo.jpe.bmp"));
}

TEST_F(PictureCommandsTest, AFourLetterJpegEndingInAnyCaseIsAJpegPicture) {
    if (!kHaveJpegReader) GTEST_SKIP() << kNoJpegReader;
    for (const char* name : {"photo.jpeg", "PHOTO.JPEG", "photo.JpEg"}) {
        const std::string source = Picture(name, fixtures::kRedOverBlueJpeg);
        Open(source);
        EXPECT_EQ(dialog.CurrentPicturePath(), source + ".bmp") << name;
        EXPECT_EQ(dialog.PreviewImage().width, 16) << name;
        EXPECT_TRUE(fake.dir.Exists("pics/" + std::string(name) + ".bmp")) << name;
    }
    fake.messages.shown.clear();
    const std::string dropped = Picture("dropped.jpeg", fixtures::kRedOverBlueJpeg);
    // A dropped picture is also added to the list, under the path of its bitmap, with only the
    // usual message.
    dialog.OnDropFiles({dropped});
    EXPECT_EQ(ListFile(), dropped + ".bmp\r\n");
    EXPECT_EQ(fake.messages.Texts(), std::vector<std::string>{kAdded});
}

// A picture that could not be read, opened or dropped, leaves no current
// picture: the title names none, nothing is listed, and Add and Set answer
// as when nothing was opened.
TEST_F(PictureCommandsTest, AFailedLoadLeavesNoCurrentPicture) {
    // The drop flag picks the route, so that both opening and dropping are covered with broken
    // files of the supported kinds.
    const struct {
        const char* name;
        const char* bytes;
        bool drop;
    } cases[] = {
        {"broken.jpg", "not a jpeg at all", false},
        {"broken.jpg", "not a jpeg at all", true},
        {"broken.gif", "GIF89a", false},
        {"broken.bmp", "BM not really", true},
        {"broken.png", "not a png", false},
        {"broken.webp", "RIFF", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.drop ? " dropped" : " opened"));
        Open(BmpPicture("good.bmp", 1, 1, {1, 2, 3}));
        // Empties the list for each case, so anything found in it later was put there by that
        // case.
        fake.dir.Write("windows/Velmora.LST", "");
        const std::string source = Picture(c.name, c.bytes);
        if (c.drop)
            dialog.OnDropFiles({source});
        else
            Open(source);
        EXPECT_EQ(dialog.CurrentPicturePath(), "");
        EXPECT_FALSE(dialog.PreviewImage().pixels);
        dialog.OnPaint();
        EXPECT_EQ(view.title, "Velmora 3.0  ");
        EXPECT_EQ(ListFile(), "");

        fake.messages.shown.clear();
        // Both commands must answer with the "no image" text, Add first and Set second, and
        // neither may touch the list or the wallpaper.
        dialog.OnAddCurrentToList();
        dialog.OnSetCurrentAsWallpaper();
        EXPECT_EQ(fake.messages.Texts(), (std::vector<std::string>{kNoImage, kNoImage}));
        EXPECT_EQ(ListFile(), "");
        EXPECT_TRUE(fake.wallpaper.paths.empty());
    }
}

// A GIF that fails gives two boxes: the reader's status, whose wording is left open here, and then
// "No Image!". The failing path must still end the wait cursor and must not leave a bitmap behind.
TEST_F(PictureCommandsTest, UndecodableGifShowsStatusThenNoImage) {
    const std::string source = Picture("bad.gif", "GIF89a");
    Open(source);
    ASSERT_EQ(fake.messages.shown.size(), 2u);
    EXPECT_EQ(fake.messages.shown[0].caption, "velmora");
    EXPECT_EQ(fake.messages.shown[0].buttons, MessageButtons::Ok);
    EXPECT_FALSE(fake.messages.shown[0].text.empty());
    EXPECT_EQ(fake.messages.shown[1].text, "No Image!");
    EXPECT_EQ(fake.messages.shown[1].caption, "velmora");
    EXPECT_EQ(dialog.CurrentPicturePath(), "");
    EXPECT_FALSE(fake.dir.Exists("pics/bad.gif.bmp"));
    EXPECT_FALSE(dialog.PreviewImage().pixels);
    EXPECT_EQ(view.waitDepth, 0);
}

TEST_F(PictureCommandsTest, UndecodableJpegLeavesTheReadersNoticesThenNoImage) {
    const std::string source = Picture("bad.jpg", "not a jpeg at all");
    Open(source);
    // The number of notices from the JPEG reader is not fixed, so only the minimum and the closing
    // "No Image!" are checked.
    ASSERT_GE(fake.messages.shown.size(), 2u);
    EXPECT_EQ(fake.messages.shown.back().text, "No Image!");
    EXPECT_EQ(dialog.CurrentPicturePath(), "");
    EXPECT_FALSE(dialog.PreviewImage().pixels);
}

TEST_F(PictureCommandsTest, UnreadableBmpShowsCodecStatus) {
    Open(Picture("sea.jpg", fixtures::kRedOverBlueJpeg));
    fake.messages.shown.clear();
    const std::string source = Picture("broken.bmp", "BM not really");
    Open(source);
    // A BMP that fails gives just the codec's status, without the "No Image!" box that follows for
    // a GIF or JPEG.
    ASSERT_EQ(fake.messages.shown.size(), 1u);
    EXPECT_EQ(fake.messages.shown[0].caption, "velmora");
    EXPECT_EQ(fake.messages.shown[0].icon, MessageIcon::None);
    EXPECT_EQ(dialog.CurrentPicturePath(), "");
    EXPECT_FALSE(dialog.PreviewImage().pixels) << "the previous picture was released";
}

TEST_F(PictureCommandsTest, UnwritableBitmapKeepsDecodedPictureAndNewPath) {
    if (!kHaveJpegReader) GTEST_SKIP() << kNoJpegReader;
    const std::string source = Picture("sea.jpg", fixtures::kRedOverBlueJpeg);
    // A directory with the bitmap's name makes the write fail, because a file cannot be opened for
    // writing where a directory stands.
    std::filesystem::create_directory(fake.dir.Path() / "pics" / "sea.jpg.bmp");
    Open(source);
    EXPECT_EQ(
        fake.messages.shown,
        (ShownMessages{{"Can't open file for writing", "velmora", MessageButtons::Ok, MessageIcon::Error}}));
    // A failed write differs from a failed read: the decoded picture stays as the preview and the
    // bitmap's path stays current, so Add lists that path afterwards.
    EXPECT_EQ(dialog.CurrentPicturePath(), source + ".bmp");
    EXPECT_EQ(dialog.PreviewImage().width, 16);
    EXPECT_TRUE(dialog.PreviewImage().pixels);

    fake.messages.shown.clear();
    dialog.OnAddCurrentToList();
    EXPECT_EQ(ListFile(), source + ".bmp\r\n");
}

// Dropping differs from opening for a file of an unsupported kind: the path becomes current and is
// listed, whereas Open leaves no current path. A broken file with a supported ending is not listed
// either way.
TEST_F(PictureCommandsTest, DropHandlesFirstFileAndAddsItWhateverItIs) {
    const std::string text = Picture("notes.txt", "hello");
    const std::string other = Picture("b.bmp", "");
    // Three paths are dropped but only the first counts; b.bmp appears neither in the list nor in
    // a message.
    dialog.OnDropFiles({text, other, other});
    EXPECT_EQ(dialog.CurrentPicturePath(), text);
    EXPECT_EQ(view.hiddenControls, std::vector<int>{1006});
    EXPECT_EQ(ListFile(), text + "\r\n");
    // Said not to be a picture, then listed: the file exists.
    EXPECT_EQ(fake.messages.shown,
              (ShownMessages{{"Not a .jpg, .jpeg, .gif, .bmp, .png or .webp picture:\n" + text, "velmora",
                              MessageButtons::Ok, MessageIcon::None},
                             {kAdded, "Velmora", MessageButtons::Ok, MessageIcon::None}}));
    // Repainted before the entry is added.
    const auto invalidate = std::find(view.log.begin(), view.log.end(), "Invalidate");
    EXPECT_NE(invalidate, view.log.end());
}

TEST_F(PictureCommandsTest, DroppedJpegIsListedUnderItsBitmap) {
    if (!kHaveJpegReader) GTEST_SKIP() << kNoJpegReader;
    const std::string source = Picture("sea.jpg", fixtures::kRedOverBlueJpeg);
    // The conversion comes before the listing, so the entry names the bitmap and not the JPEG that
    // was dropped.
    dialog.OnDropFiles({source});
    EXPECT_EQ(ListFile(), source + ".bmp\r\n");
    EXPECT_TRUE(fake.dir.Exists("pics/sea.jpg.bmp"));
}

// With no path there is no first file to look at, so the dialog must return before any view call.
TEST_F(PictureCommandsTest, EmptyDropDoesNothing) {
    dialog.OnDropFiles({});
    EXPECT_TRUE(view.log.empty());
    EXPECT_EQ(ListFile(), "");
}

TEST_F(PictureCommandsTest, SetCurrentWithoutPictureShowsString3Only) {
    dialog.OnSetCurrentAsWallpaper();
    EXPECT_EQ(fake.messages.shown,
              (ShownMessages{{kNoImage, "Velmora", MessageButtons::Ok, MessageIcon::None}}));
    EXPECT_TRUE(fake.wallpaper.paths.empty());
    EXPECT_EQ(ListFile(), "");
}

// Set also adds the picture to the list. Duplicates are kept: two calls give two equal lines, each
// ended by CR LF, and two messages.
TEST_F(PictureCommandsTest, SetCurrentTwiceSetsWallpaperAndListsItTwice) {
    const std::string source = BmpPicture("wall.bmp", 1, 1, {1, 2, 3});
    Open(source);
    dialog.OnSetCurrentAsWallpaper();
    dialog.OnSetCurrentAsWallpaper();
    EXPECT_EQ(fake.wallpaper.paths, (std::vector<std::string>{source, source}));
    EXPECT_EQ(ListFile(), source + "\r\n" + source + "\r\n");
    EXPECT_EQ(fake.messages.Texts(), (std::vector<std::string>{kAdded, kAdded}));
}

TEST_F(PictureCommandsTest, AddCurrentWithoutPictureShowsString3) {
    dialog.OnAddCurrentToList();
    EXPECT_EQ(fake.messages.Texts(), std::vector<std::string>{kNoImage});
    EXPECT_EQ(ListFile(), "");
}

// With no picture the paint still sets the title, to the program name and its two trailing spaces
// with no path after them.
TEST_F(PictureCommandsTest, PaintWithoutPictureDrawsNothingAndShowsTitleAlone) {
    dialog.OnPaint();
    EXPECT_TRUE(view.painted.empty());
    EXPECT_EQ(view.title, "Velmora 3.0  ");
}

TEST_F(PictureCommandsTest, PaintPadsRowsToFourBytes) {
    // 5 x 2: 15 bytes a row, 16 with padding.
    std::vector<std::uint8_t> pixels(30);
    // Gives each byte its own value from 1 to 30, so a row that starts at the wrong offset shows
    // up in the comparison.
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i + 1);
    Open(BmpPicture("odd.bmp", 5, 2, pixels));
    dialog.OnPaint();
    ASSERT_EQ(view.painted.size(), 1u);
    const fakes::PaintedPicture& painted = view.painted[0];
    EXPECT_EQ(painted.stride, 16);
    // Two rows of 16 bytes make 32, against 30 bytes of pixels.
    ASSERT_EQ(painted.bits.size(), 32u);
    EXPECT_TRUE(std::equal(pixels.begin(), pixels.begin() + 15, painted.bits.begin()));
    // The second row starts at byte 16, after the padding byte at index 15, whose value is not
    // checked.
    EXPECT_TRUE(std::equal(pixels.begin() + 15, pixels.end(), painted.bits.begin() + 16));
}

// The expected points fit (client - icon + 1) / 2 in whole numbers: (500 - 32 + 1) / 2 = 234 and
// (33 - 32 + 1) / 2 = 1. An empty client area gives -31 / 2 = -15, since C++ division rounds
// towards zero.
TEST_F(PictureCommandsTest, MinimisedWindowPaintsIconCentred) {
    struct Case {
        PixelSize client;
        PixelSize icon;
        int x, y;
    };
    for (const Case& c : {Case{{500, 400}, {32, 32}, 234, 184}, Case{{33, 32}, {32, 32}, 1, 0},
                          Case{{0, 0}, {32, 32}, -15, -15}}) {
        // The whole log is compared for each case, so it must hold only this paint. It also shows
        // that a minimised window gets the icon and no title.
        view.log.clear();
        view.minimised = true;
        view.clientSize = c.client;
        view.iconSize = c.icon;
        dialog.OnPaint();
        EXPECT_EQ(view.log,
                  std::vector<std::string>{"DrawIcon:" + std::to_string(c.x) + "," + std::to_string(c.y)});
    }
    EXPECT_TRUE(view.painted.empty());
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

// A folder dropped on the window joins the folders, as the Folders dialog
// adds one; the image list and the current picture are left alone.
class DroppedFolderTest : public ::testing::Test {
protected:
    // Call this first in each test. It sets the folder reader, if wanted, ahead of OnInitDialog,
    // so the dialog starts with the services the test means it to have.
    void Start(bool readsFolders) {
        if (readsFolders) fake.services.folders = &reader;
        for (const char* name : {"pics/a.bmp", "pics/sub/b.gif"}) {
            // Each file is both written to disk and made known to the fake reader. The content "x"
            // is no real picture, so these tests never depend on decoding.
            fake.dir.Write(name, "x");
            reader.AddFile(fake.dir.File(name));
        }
        dialog.OnInitDialog();
        fake.messages.shown.clear();
        view.log.clear();
    }
    std::string ListFile() const { return fake.dir.Read("windows/Velmora.LST"); }

    // The services hold a plain pointer to reader, so it is declared before dialog and is
    // destroyed after it.
    FakeServices fake;
    fakes::FakeFolderReader reader;
    FakeMainWindowView view;
    CWallpaperDlg dialog{fake, view};
};

TEST_F(DroppedFolderTest, BecomesASourceOfPicturesWithTheFolderCommandsTexts) {
    Start(true);
    const std::string pics = fake.dir.File("pics");
    // The folder comes first, so it alone is handled; a.bmp behind it is not listed, just as with
    // a drop of several files.
    dialog.OnDropFiles({pics, fake.dir.File("pics/a.bmp")});
    EXPECT_EQ(fake.messages.shown, (ShownMessages{{"Added the folder " + pics + ".", "Velmora",
                                                   MessageButtons::Ok, MessageIcon::Information}}));
    // Checked with ASSERT because the pointer is dereferenced in the lines below.
    ASSERT_NE(dialog.Folders(), nullptr);
    ASSERT_EQ(dialog.Folders()->Folders().size(), 1u);
    EXPECT_EQ(dialog.Folders()->Folders()[0].path, pics);
    EXPECT_EQ(ListFile(), "") << "the image list takes no folder";
    EXPECT_EQ(dialog.CurrentPicturePath(), "");
    // The control that opening a picture hides stays visible, because a folder brings no picture
    // with it.
    EXPECT_TRUE(view.hiddenControls.empty());

    fake.messages.shown.clear();
    // A folder inside one already listed is refused, with a message naming both, and the count
    // stays at 1.
    dialog.OnDropFiles({fake.dir.File("pics/sub")});
    EXPECT_EQ(fake.messages.Texts(),
              std::vector<std::string>{"The folder " + fake.dir.File("pics/sub") + " is inside " + pics +
                                       ", which is already on the list; nothing was added."});
    EXPECT_EQ(dialog.Folders()->Folders().size(), 1u);
}

// Without a folder reader the drop is answered with a warning and stops there. The folder's path
// must not fall through to the image list, as the path of a dropped text file does.
TEST_F(DroppedFolderTest, WhereNoFolderCanBeReadItSaysSoAndListsNothing) {
    Start(false);
    dialog.OnDropFiles({fake.dir.File("pics")});
    EXPECT_EQ(fake.messages.shown, (ShownMessages{{"Folders cannot be read on this system.", "Velmora",
                                                   MessageButtons::Ok, MessageIcon::Exclamation}}));
    EXPECT_EQ(ListFile(), "");
    EXPECT_EQ(dialog.CurrentPicturePath(), "");
}

} // namespace
} // namespace velmora

// Runs the built velmora-convert program.
#include "tests/codecs/ConvertRunner.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora {
namespace {

// Each test gets its own directory with a sound GIF, a GIF with a bad version, plain text under a
// JPEG name and a JPEG with an upper-case ending. Files that one test makes are therefore not seen
// by another.
class ConvertToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        const fixtures::Palette palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
        dir_.Write("good.gif", fixtures::MakeSimpleGif(2, 2, palette, {0, 1, 2, 3}));
        dir_.Write("bad.gif", "GIF88a-------");
        dir_.Write("text.jpg", "not a picture");
        std::vector<std::uint8_t> samples(8 * 8 * 3, 90);
        fixtures::WriteJpeg(dir_.File("photo.JPG"), samples, 8, 8, 3);
    }
    fakes::TempDir dir_;
};

TEST_F(ConvertToolTest, UsageErrorsExitWithTwo) {
    // In turn: no picture at all, -o without a value, -o with two pictures for one output file,
    // and an option that does not exist.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"-o"},
        {"-o", "out.bmp", "a.gif", "b.gif"},
        {"-x", "a.gif"},
    };
    for (const auto& args : cases) {
        RunResult result = RunConvert(dir_, args);
        EXPECT_EQ(result.exitCode, 2) << ::testing::PrintToString(args);
        EXPECT_NE(result.errors.find("usage: velmora-convert [-o OUT.bmp] PICTURE..."), std::string::npos)
            << result.errors;
    }
}

TEST_F(ConvertToolTest, HelpAndVersionGoToStandardOutputAndConvertNothing) {
    // A good picture follows --help on purpose: the missing good.gif.bmp below shows that the
    // option stops the conversion, not a lack of input.
    RunResult help = RunConvert(dir_, {"--help", dir_.File("good.gif")});
    EXPECT_EQ(help.exitCode, 0);
    // Only the start of the text is fixed, so more help may follow the usage line.
    EXPECT_EQ(help.output.rfind("usage: velmora-convert [-o OUT.bmp] PICTURE...\n", 0), 0u) << help.output;
    EXPECT_EQ(help.errors, "");
    EXPECT_FALSE(dir_.Exists("good.gif.bmp"));

    RunResult version = RunConvert(dir_, {"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.output, "velmora-convert " VELMORA_VERSION "\n");

    // After "--" they are names like any other.
    RunResult named = RunConvert(dir_, {"--", "--help"});
    // The fixture makes no file called --help, so the run fails on a picture (1) and not on usage
    // (2).
    EXPECT_EQ(named.exitCode, 1);
    EXPECT_EQ(named.output, "");
}

#ifdef VELMORA_HAVE_JPEG
TEST_F(ConvertToolTest, LongerJpegEndingsAreJpegPictures) {
    for (const char* name : {"photo.jpeg", "photo.JPE", "photo.JpEg"}) {
        fixtures::WriteJpeg(dir_.File(name), std::vector<std::uint8_t>(4 * 4 * 3, 60), 4, 4, 3);
        RunResult result = RunConvert(dir_, {dir_.File(name)});
        EXPECT_EQ(result.exitCode, 0) << name << ": " << result.errors;
        // A 24-bit bitmap has 54 bytes of headers, then its rows. Four pixels take 12 bytes,
        // already a multiple of four, so 4 rows give 54 + 48 = 102.
        EXPECT_EQ(dir_.Read(std::string(name) + ".bmp").size(), 54u + 4 * 12) << name;
    }
}
#endif

TEST_F(ConvertToolTest, WritesBesideTheSourceAndReportsFailures) {
    RunResult ok = RunConvert(dir_, {dir_.File("good.gif")});
    EXPECT_EQ(ok.exitCode, 0) << ok.errors;
    EXPECT_EQ(ok.errors, "");
    // Rows are padded to a multiple of four bytes: 2 pixels take 6 bytes, stored as 8, so the file
    // has 54 + 16 = 70 bytes.
    EXPECT_EQ(dir_.Read("good.gif.bmp").size(), 54u + 2 * 8);
#ifdef VELMORA_HAVE_JPEG
    RunResult photo = RunConvert(dir_, {dir_.File("photo.JPG")});
    EXPECT_EQ(photo.exitCode, 0) << photo.errors;
    EXPECT_EQ(dir_.Read("photo.JPG.bmp").size(), 54u + 8 * 24);
    const std::string notJpeg = "JPEG Fatal Error: " + dir_.File("text.jpg") + ": Not a JPEG file";
#else
    const std::string notJpeg = "This build of the program cannot read JPEG pictures";
#endif

    // The good picture comes last, so its success must not hide the earlier failures in the exit
    // code. Both messages must appear, which shows that the run goes on after the first bad file.
    RunResult mixed = RunConvert(dir_, {dir_.File("bad.gif"), dir_.File("text.jpg"), dir_.File("good.gif")});
    EXPECT_EQ(mixed.exitCode, 1);
    EXPECT_NE(mixed.errors.find("Error, Bad GIF Version number"), std::string::npos) << mixed.errors;
    EXPECT_NE(mixed.errors.find(notJpeg), std::string::npos) << mixed.errors;
    EXPECT_FALSE(dir_.Exists("bad.gif.bmp"));

    RunResult unknown = RunConvert(dir_, {dir_.File("picture.tif")});
    EXPECT_EQ(unknown.exitCode, 1);
}

TEST_F(ConvertToolTest, OutputOptionAndBitmapSources) {
    // The steps of this test build on each other: the out.bmp written here is the bitmap source of
    // the later runs.
    RunResult toOut = RunConvert(dir_, {"-o", dir_.File("out.bmp"), dir_.File("good.gif")});
    EXPECT_EQ(toOut.exitCode, 0) << toOut.errors;
    EXPECT_TRUE(dir_.Exists("out.bmp"));
    EXPECT_FALSE(dir_.Exists("good.gif.bmp"));

    // A bitmap is only read without -o, which the program says, and copied
    // through the codecs with it.
    RunResult bitmap = RunConvert(dir_, {dir_.File("out.bmp")});
    EXPECT_EQ(bitmap.exitCode, 0) << bitmap.errors;
    EXPECT_EQ(bitmap.errors, "velmora-convert: " + dir_.File("out.bmp") +
                                 ": already a BMP picture, nothing written (give -o to write a copy)\n");
    EXPECT_FALSE(dir_.Exists("out.bmp.bmp"));
    // Two bytes are no complete bitmap. The exit code 1 shows that a bitmap is really read without
    // -o and not accepted by its name alone.
    dir_.Write("broken.bmp", "BM");
    RunResult broken = RunConvert(dir_, {dir_.File("broken.bmp")});
    EXPECT_EQ(broken.exitCode, 1) << broken.errors;
    RunResult copied = RunConvert(dir_, {"-o", dir_.File("copy.bmp"), dir_.File("out.bmp")});
    EXPECT_EQ(copied.exitCode, 0) << copied.errors;
    // Both files were written by the converter from the same pixels, so they must agree byte for
    // byte, headers included.
    EXPECT_EQ(dir_.Read("copy.bmp"), dir_.Read("out.bmp"));

    // The directory "missing" does not exist and the program is not expected to create it.
    RunResult unwritable = RunConvert(dir_, {"-o", dir_.File("missing/out.bmp"), dir_.File("good.gif")});
    EXPECT_EQ(unwritable.exitCode, 1);
    // The message names the file that could not be written.
    EXPECT_EQ(unwritable.errors,
              "velmora-convert: " + dir_.File("missing/out.bmp") + ": Can't open file for writing\n");
}

} // namespace
} // namespace velmora

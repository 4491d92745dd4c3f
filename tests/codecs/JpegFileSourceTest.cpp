// The stdio data source of the JPEG reader: it must decode exactly as
// libjpeg's own stdio source does, whole files and files cut short alike,
// and stop reading once the file has ended (counted with the kernel's
// read-call count, since stdio hides repeated reads only sometimes).
#include "codecs/JpegErrorExit.h"
#include "codecs/JpegFileSource.h"
#include "tests/codecs/fixtures/CodecFixtures.h"
#include "tests/support/ReadCalls.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern "C" {
#include <jerror.h>
}

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

using fakes::ReadCalls;

struct Outcome {
    Bytes pixels;
    long warnings = 0;
    int fatalCode = 0; // libjpeg's message code of a fatal error, 0 if none
};

// Decodes `file` with the source that `useSource` installs. The outcome is
// filled in as decoding goes, so a fatal error keeps the rows made so far.
template <typename UseSource>
void Decode(std::FILE* file, UseSource useSource, Outcome& outcome) {
    JpegErrorExit errors;
    jpeg_decompress_struct info;
    info.err = UseJpegErrorExit(errors);
    if (setjmp(errors.recovery) != 0) {
        outcome.fatalCode = errors.standard.msg_code;
        outcome.warnings = errors.standard.num_warnings;
        jpeg_destroy_decompress(&info);
        return;
    }
    jpeg_create_decompress(&info);
    useSource(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    const std::size_t rowBytes = static_cast<std::size_t>(info.output_width) * info.output_components;
    outcome.pixels.assign(rowBytes * info.output_height, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = outcome.pixels.data() + info.output_scanline * rowBytes;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    outcome.warnings = errors.standard.num_warnings;
    jpeg_destroy_decompress(&info);
}

std::string JpegBytes(fakes::TempDir& dir, bool progressive) {
    Bytes samples;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            samples.insert(samples.end(), {static_cast<std::uint8_t>(x * 4), static_cast<std::uint8_t>(y * 5),
                                           static_cast<std::uint8_t>((x ^ y) * 3)});
    const std::string path = dir.File(progressive ? "progressive.jpg" : "baseline.jpg");
    fixtures::WriteJpeg(path, samples, 64, 48, 3, 90, progressive);
    return fakes::TempDir::ReadBytes(path);
}

TEST(JpegFileSourceTest, DecodesAsTheLibrarySourceDoesAndStopsReadingAtTheEnd) {
    fakes::TempDir dir;
    for (bool progressive : {false, true}) {
        const std::string whole = JpegBytes(dir, progressive);
        // Whole, cut in the headers, cut in the (first) scan, cut before the end marker.
        for (std::size_t keep : {whole.size(), std::size_t{20}, whole.size() / 2, whole.size() - 2}) {
            SCOPED_TRACE((progressive ? "progressive, " : "baseline, ") + std::to_string(keep) + " of " +
                         std::to_string(whole.size()) + " bytes");
            const std::string path = dir.File("cut.jpg");
            fakes::TempDir::WriteBytes(path, whole.substr(0, keep));
            Outcome expected;
            Outcome actual;
            std::FILE* libraryFile = std::fopen(path.c_str(), "rb");
            std::FILE* ourFile = std::fopen(path.c_str(), "rb");
            ASSERT_NE(libraryFile, nullptr);
            ASSERT_NE(ourFile, nullptr);
            Decode(libraryFile, jpeg_stdio_src, expected);
            // Reading the count costs reads of its own: measured first.
            const long unused = ReadCalls();
            const long counting = ReadCalls() - unused;
            const long before = ReadCalls();
            Decode(ourFile, UseJpegFileSource, actual);
            const long reads = ReadCalls() - before - counting;
            std::fclose(libraryFile);
            std::fclose(ourFile);

            EXPECT_EQ(actual.fatalCode, expected.fatalCode);
            EXPECT_EQ(actual.warnings > 0, expected.warnings > 0);
            EXPECT_EQ(actual.pixels, expected.pixels);
            // One read per 4 KiB block, and one that finds the end.
            if (before >= 0) {
                EXPECT_LE(reads, static_cast<long>(keep / 4096 + 2)) << "read again after the file had ended";
            }
            if (keep < whole.size()) {
                EXPECT_GT(actual.warnings, 0) << "a cut-off file must warn";
            }
        }
    }
}

TEST(JpegFileSourceTest, EmptyFileIsAnError) {
    fakes::TempDir dir;
    const std::string path = dir.File("empty.jpg");
    fakes::TempDir::WriteBytes(path, "");
    std::FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    Outcome outcome;
    Decode(file, UseJpegFileSource, outcome);
    std::fclose(file);
    EXPECT_EQ(outcome.fatalCode, JERR_INPUT_EMPTY);
}

} // namespace
} // namespace velmora

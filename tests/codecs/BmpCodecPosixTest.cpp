// The bitmap writer on what only POSIX file systems hold: named pipes.
#include "codecs/BmpCodec.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <vector>

namespace velmora {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(BmpWrite, SomethingOtherThanAFileIsWrittenInPlace) {
    // A pipe stands for devices and the like: it must stay what it is.
    fakes::TempDir dir;
    const std::string fifo = dir.File("pipe.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const Bytes pixels(3 * 2 * 2, 5);
    const CodecStatus written = BmpCodec().Write(fifo, pixels.data(), 2, 2);
    EXPECT_TRUE(written.IsOk()) << written.Text();
    char received[128];
    EXPECT_EQ(read(reader, received, sizeof received), 54 + 2 * 8);
    close(reader);
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
}

} // namespace
} // namespace velmora

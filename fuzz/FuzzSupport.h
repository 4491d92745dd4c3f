// Helpers shared by the fuzz targets: an in-memory file the readers can open
// by path, platform stand-ins that record instead of showing anything and a
// check that aborts (so both libFuzzer and the replay tests see a failure).
// Descriptors left open are counted with the tests' OpenDescriptorCount.
#pragma once

#include "common/Platform.h"
#include "common/Services.h"
#include "tests/support/OpenDescriptors.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/mman.h>
#include <unistd.h>

#define FUZZ_CHECK(condition)                                                                  \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (0)

namespace velmora::fuzz {

// A file that lives only in memory (memfd) and is reached through
// /proc/self/fd/N, so every open by path sees the bytes last stored.
class MemoryFile {
public:
    explicit MemoryFile(const char* name) {
        fd_ = memfd_create(name, 0);
        FUZZ_CHECK(fd_ >= 0);
        path_ = "/proc/self/fd/" + std::to_string(fd_);
    }
    ~MemoryFile() { close(fd_); }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;

    void Store(const std::uint8_t* data, std::size_t size) {
        FUZZ_CHECK(ftruncate(fd_, 0) == 0);
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
            FUZZ_CHECK(n > 0);
            done += static_cast<std::size_t>(n);
        }
    }
    const std::string& Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

// Reads the bytes of a block, so that AddressSanitizer sees a block that is
// shorter than its declared size. Large blocks are probed at both ends only
// (the end is where a short block shows), to keep the fuzzer fast.
inline void TouchAll(const std::uint8_t* bytes, std::size_t size) {
    constexpr std::size_t kWhole = 1u << 20;
    volatile std::uint8_t sink = 0;
    std::uint8_t sum = 0;
    if (size <= kWhole) {
        for (std::size_t i = 0; i < size; ++i) sum = static_cast<std::uint8_t>(sum + bytes[i]);
    } else {
        for (std::size_t i = 0; i < 4096; ++i)
            sum = static_cast<std::uint8_t>(sum + bytes[i] + bytes[size - 1 - i]);
    }
    sink = sum;
    (void)sink;
}

// Pictures up to kFuzzedPixels pixels are fuzzed, and sizes the readers
// refuse before allocating anything. The sizes between run the same code,
// only much slower (each run fills hundreds of megabytes), and are covered
// by the robustness tests.
inline constexpr std::int64_t kFuzzedPixels = std::int64_t{1} << 14;
inline bool SlowToFuzz(std::int64_t width, std::int64_t height) {
    constexpr std::int64_t kReaderCap = std::int64_t{1} << 28;
    if (width <= 0 || height <= 0 || width > kReaderCap || height > kReaderCap) return false;
    const std::int64_t pixels = width * height;
    return pixels > kFuzzedPixels && pixels <= kReaderCap;
}

class SilentMessages : public MessageBoxes {
public:
    int shown = 0;
    std::string lastText;
    std::string lastCaption;
    MessageAnswer Show(const std::string& text, const std::string& caption, MessageButtons buttons,
                       MessageIcon) override {
        ++shown;
        lastText = text;
        lastCaption = caption;
        if (buttons == MessageButtons::YesNo) return MessageAnswer::No;
        return MessageAnswer::Ok;
    }
};

class ErrnoErrors : public SystemErrors {
public:
    int LastErrorCode() override { return errno; }
    std::string ErrorText(int code) override { return std::strerror(code); }
};

} // namespace velmora::fuzz

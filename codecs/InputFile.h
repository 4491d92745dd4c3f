// InputFile: buffered reading of a picture file for the codecs. Reads the file in large
// chunks but hands bytes out as the readers ask for them, so that a short or
// failed read at any point behaves as it would reading byte by byte: whatever
// bytes were there are delivered, and once the end is met nothing more comes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace velmora {

class InputFile {
public:
    // Opens `path` for binary reading; IsOpen() tells whether that worked.
    explicit InputFile(const std::string& path);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }

    // Copies up to `count` bytes to `destination`; returns how many arrived.
    std::size_t Read(void* destination, std::size_t count);
    // The next byte, or -1 at the end of the file or on a read error.
    int Get() {
        if (position_ < end_ || Refill(1) > 0) return buffer_[position_++];
        return -1;
    }
    // Makes up to `count` bytes (at most kBufferSize) available at Data();
    // returns how many are available, fewer only at the end of the file.
    std::size_t Fill(std::size_t count) {
        const std::size_t available = end_ - position_;
        return available >= count ? count : Refill(count);
    }
    const std::uint8_t* Data() const { return buffer_.get() + position_; }
    // Drops `count` bytes that Fill made available.
    void Consume(std::size_t count) { position_ += count; }
    // Reads and drops up to `count` bytes; returns how many were there.
    std::uint64_t Skip(std::uint64_t count);

    // 64 KiB: large enough that a refill costs little next to the bytes it
    // brings, small enough to stay out of the allocators' mmap path.
    static constexpr std::size_t kBufferSize = 64 * 1024;
    // Reads at least this long skip the buffer when it is empty.
    static constexpr std::size_t kDirectReadSize = 16 * 1024;

private:
    std::size_t Refill(std::size_t count);

    std::FILE* file_ = nullptr;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    bool ended_ = false;
};

} // namespace velmora

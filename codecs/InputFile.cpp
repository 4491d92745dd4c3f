/*
 * Serves file bytes from a heap buffer whose unread part runs from position_ to end_. Read and
 * Skip use up that part before later bytes of the file, so the order is kept. Once fread brings
 * nothing, or a direct read falls short, ended_ stays set and the file is not read again.
 */
#include "codecs/InputFile.h"

#include <algorithm>
#include <cstring>

namespace velmora {

InputFile::InputFile(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {
    if (file_ != nullptr) buffer_.reset(new std::uint8_t[kBufferSize]);
}

InputFile::~InputFile() {
    if (file_ != nullptr) std::fclose(file_);
}

std::size_t InputFile::Refill(std::size_t count) {
    count = std::min(count, kBufferSize);
    std::size_t available = end_ - position_;
    if (ended_ || file_ == nullptr) return std::min(available, count);
    // Unread bytes slide to the front to make room behind them: with position_ 65530 and end_
    // 65536, 6 bytes move and 65530 become free. The two ranges may overlap, hence memmove.
    if (position_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + position_, available);
        position_ = 0;
        end_ = available;
    }
    // A short fread does not count as the end here; only one that brings nothing does.
    while (end_ < count && !ended_) {
        const std::size_t got = std::fread(buffer_.get() + end_, 1, kBufferSize - end_, file_);
        if (got == 0) ended_ = true;
        end_ += got;
    }
    return std::min(end_, count);
}

std::size_t InputFile::Read(void* destination, std::size_t count) {
    auto* out = static_cast<std::uint8_t*>(destination);
    std::size_t done = 0;
    while (done < count) {
        std::size_t available = end_ - position_;
        if (available == 0) {
            // Large reads go straight to the destination.
            if (!ended_ && file_ != nullptr && count - done >= kDirectReadSize) {
                // The buffer is empty at this point, so going around it cannot put bytes out of
                // order.
                const std::size_t got = std::fread(out + done, 1, count - done, file_);
                done += got;
                if (done < count) ended_ = true;
                return done;
            }
            available = Refill(std::min(count - done, kBufferSize));
            if (available == 0) break;
        }
        const std::size_t take = std::min(available, count - done);
        std::memcpy(out + done, buffer_.get() + position_, take);
        position_ += take;
        done += take;
    }
    return done;
}

std::uint64_t InputFile::Skip(std::uint64_t count) {
    std::uint64_t done = 0;
    while (done < count) {
        const std::size_t step = static_cast<std::size_t>(std::min<std::uint64_t>(count - done, kBufferSize));
        const std::size_t available = Fill(step);
        if (available == 0) break;
        Consume(available);
        done += available;
    }
    return done;
}

} // namespace velmora

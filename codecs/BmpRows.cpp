#include "codecs/BmpRows.h"

#include "codecs/ChannelSwap.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

namespace velmora {

namespace {

// Rows are read in batches of about this many bytes: small enough to stay
// in the cache while they are converted, large enough that each read of the
// file brings plenty.
constexpr std::size_t kBatchBytes = 512 * 1024;

// Turns one channel's bits of a pixel into 0-255, rounding to the nearest
// level, so that a 5-bit 31 and an 8-bit 255 both give full intensity.
class ChannelScale {
public:
    explicit ChannelScale(const BmpChannel& channel) : channel_(channel) {
        if (channel.bits > 0 && channel.bits <= 8) {
            const std::uint32_t top = (1u << channel.bits) - 1;
            for (std::uint32_t v = 0; v <= top; ++v)
                levels_[v] = static_cast<std::uint8_t>((v * 255 + top / 2) / top);
        }
    }

    std::uint8_t operator()(std::uint32_t pixel) const {
        if (channel_.bits == 0) return 0;
        const std::uint32_t value = (pixel & channel_.mask) >> channel_.shift;
        if (channel_.bits <= 8) return levels_[value];
        const std::uint64_t top = (std::uint64_t{1} << channel_.bits) - 1;
        return static_cast<std::uint8_t>((value * std::uint64_t{255} + top / 2) / top);
    }

private:
    BmpChannel channel_;
    std::array<std::uint8_t, 256> levels_{};
};

// Converts one file row (its pixel bytes, padding left out) into one block
// row of `width` pixels.
class RowConverter {
public:
    RowConverter(const BmpHeader& header, const BmpPalette& palette)
        : bitCount_(header.bitCount),
          palette_(palette),
          red_(header.channels[0]),
          green_(header.channels[1]),
          blue_(header.channels[2]) {
        plainBgrx_ = header.bitCount == 32 && header.channels[0].mask == 0xFF0000 &&
                     header.channels[1].mask == 0x00FF00 && header.channels[2].mask == 0x0000FF;
    }

    void operator()(const std::uint8_t* in, std::uint8_t* out, std::size_t width) const {
        switch (bitCount_) {
        case 24:
            CopySwappingRedBlueToMemory(in, out, width);
            break;
        case 8:
            Indexed8(in, out, width);
            break;
        case 16:
            Masked(in, out, width, 2);
            break;
        case 32:
            if (plainBgrx_) {
                CopyBgrxAsRgb(in, out, width);
            } else {
                Masked(in, out, width, 4);
            }
            break;
        default:
            IndexedPacked(in, out, width);
            break;
        }
    }

private:
    // Each pixel's 4-byte palette entry is stored whole and the next pixel
    // overwrites its fourth byte; the last pixel gets its 3 bytes alone.
    void Indexed8(const std::uint8_t* in, std::uint8_t* out, std::size_t width) const {
        const std::uint8_t* colours = palette_.data();
        for (std::size_t i = 0; i + 1 < width; ++i) std::memcpy(out + i * 3, colours + in[i] * 4u, 4);
        std::memcpy(out + (width - 1) * 3, colours + in[width - 1] * 4u, 3);
    }

    // 1, 2 and 4 bits: the pixels of a byte come from its top bits first.
    void IndexedPacked(const std::uint8_t* in, std::uint8_t* out, std::size_t width) const {
        const unsigned mask = (1u << bitCount_) - 1;
        const std::size_t perByte = static_cast<std::size_t>(8 / bitCount_);
        for (std::size_t i = 0; i < width; ++i, out += 3) {
            const unsigned shift =
                8 - static_cast<unsigned>(bitCount_) * static_cast<unsigned>(i % perByte + 1);
            const unsigned index = (in[i / perByte] >> shift) & mask;
            std::memcpy(out, palette_.data() + index * 4, 3);
        }
    }

    void Masked(const std::uint8_t* in, std::uint8_t* out, std::size_t width, std::size_t bytes) const {
        for (std::size_t i = 0; i < width; ++i, in += bytes, out += 3) {
            std::uint32_t pixel = 0;
            for (std::size_t b = 0; b < bytes; ++b) pixel |= static_cast<std::uint32_t>(in[b]) << (8 * b);
            out[0] = red_(pixel);
            out[1] = green_(pixel);
            out[2] = blue_(pixel);
        }
    }

    int bitCount_;
    const BmpPalette& palette_;
    ChannelScale red_, green_, blue_;
    bool plainBgrx_ = false;
};

// 24-bit rows in bitmap order: the file's own pixel layout, so rows are only
// copied (without their padding), or for rows without padding read straight
// into the block; a top-down file's rows are then reversed.
BmpRowsResult ReadStoredRows(InputFile& file, const BmpHeader& header, std::uint8_t* block,
                             std::int64_t& bytesRead) {
    const std::size_t width = static_cast<std::size_t>(header.width);
    const std::size_t height = static_cast<std::size_t>(header.height);
    const std::size_t rowBytes = width * 3;
    const std::size_t stride = (rowBytes + 3) / 4 * 4;
    const auto rowCount = static_cast<std::int32_t>(height);
    if (stride == rowBytes) {
        const std::size_t want = height * rowBytes;
        const std::size_t got = file.Read(block, want);
        bytesRead += static_cast<std::int64_t>(got);
        // Only whole pixels count; black after them.
        if (got < want) std::memset(block + got / 3 * 3, 0, want - got / 3 * 3);
        if (header.topDown) FlipRows(block, static_cast<std::int32_t>(rowBytes), rowCount);
        return got < want ? BmpRowsResult::CutShort : BmpRowsResult::Complete;
    }
    const std::size_t batchRows = std::min(height, std::max<std::size_t>(1, kBatchBytes / stride));
    std::unique_ptr<std::uint8_t[]> batch(new (std::nothrow) std::uint8_t[batchRows * stride]);
    if (!batch) return BmpRowsResult::NoMemory;
    for (std::size_t first = 0; first < height;) {
        const std::size_t rows = std::min(batchRows, height - first);
        const std::size_t got = file.Read(batch.get(), rows * stride);
        if (got < rows * stride) {
            bytesRead += static_cast<std::int64_t>(first * stride + got);
            return BmpRowsResult::ReadError;
        }
        for (std::size_t r = 0; r < rows; ++r) {
            const std::size_t row = header.topDown ? height - 1 - (first + r) : first + r;
            std::memcpy(block + row * rowBytes, batch.get() + r * stride, rowBytes);
        }
        first += rows;
    }
    bytesRead += static_cast<std::int64_t>(height * stride);
    return BmpRowsResult::Complete;
}

// Rows in decoder order, converted from any pixel layout.
BmpRowsResult ReadRowsInDecoderOrder(InputFile& file, const BmpHeader& header, const BmpPalette& palette,
                                     std::uint8_t* block, std::int64_t& bytesRead) {
    const std::size_t width = static_cast<std::size_t>(header.width);
    const std::size_t height = static_cast<std::size_t>(header.height);
    // Sizes in 64 bits: the width is at most 2^28 pixels of at most 32 bits.
    const std::uint64_t dataBytes = (std::uint64_t{width} * static_cast<unsigned>(header.bitCount) + 7) / 8;
    const std::uint64_t stride = (dataBytes + 3) / 4 * 4; // rows are padded to 4 bytes
    const std::size_t blockRow = width * 3;
    const std::size_t batchRows = static_cast<std::size_t>(
        std::min<std::uint64_t>(height, std::max<std::uint64_t>(1, kBatchBytes / stride)));
    std::unique_ptr<std::uint8_t[]> batch(new (std::nothrow) std::uint8_t[batchRows * stride]);
    if (!batch) return BmpRowsResult::NoMemory;

    const RowConverter convert(header, palette);
    auto blockRowFor = [&](std::size_t fileRow) {
        return block + (header.topDown ? fileRow : height - 1 - fileRow) * blockRow;
    };
    for (std::size_t first = 0; first < height;) {
        const std::size_t rows = std::min(batchRows, height - first);
        const std::size_t want = rows * stride;
        const std::size_t got = file.Read(batch.get(), want);
        const std::size_t whole = got / stride;
        for (std::size_t r = 0; r < whole; ++r)
            convert(batch.get() + r * stride, blockRowFor(first + r), width);
        if (got < want) {
            bytesRead += static_cast<std::int64_t>(first * stride + got);
            // Only 24-bit rows without padding may end early: the pixels
            // that arrived whole are kept and the rest of the picture is black.
            if (header.bitCount != 24 || stride != blockRow) return BmpRowsResult::ReadError;
            const std::size_t pixels = (got - whole * stride) / 3;
            std::uint8_t* cut = blockRowFor(first + whole);
            CopySwappingRedBlue(batch.get() + whole * stride, cut, pixels);
            std::memset(cut + pixels * 3, 0, blockRow - pixels * 3);
            for (std::size_t row = first + whole + 1; row < height; ++row)
                std::memset(blockRowFor(row), 0, blockRow);
            return BmpRowsResult::CutShort;
        }
        first += rows;
    }
    bytesRead += static_cast<std::int64_t>(height * stride);
    return BmpRowsResult::Complete;
}

} // namespace

BmpRowsResult ReadBmpRows(InputFile& file, const BmpHeader& header, const BmpPalette& palette,
                          std::uint8_t* block, std::int64_t& bytesRead, PixelOrder order) {
    if (order == PixelOrder::Decoder) return ReadRowsInDecoderOrder(file, header, palette, block, bytesRead);
    if (header.bitCount == 24) return ReadStoredRows(file, header, block, bytesRead);
    const BmpRowsResult result = ReadRowsInDecoderOrder(file, header, palette, block, bytesRead);
    if (result == BmpRowsResult::Complete || result == BmpRowsResult::CutShort)
        SwapPixelOrder(block, header.width, static_cast<std::int32_t>(header.height));
    return result;
}

} // namespace velmora

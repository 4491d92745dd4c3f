#include "codecs/BmpCodec.h"

#include "codecs/ChannelSwap.h"
#include "codecs/InputFile.h"
#include "common/AtomicFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace velmora {

namespace {

constexpr int kHeaderBytes = 54;
// Palettes longer than this are refused instead of trusted with a large
// allocation; an 8-bit picture can only use the first 256 entries anyway.
constexpr std::uint64_t kMaxPaletteEntries = 65536;

std::uint32_t Little(const std::uint8_t* p, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

struct BmpHeader {
    std::uint32_t offBits = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
};

// The colours of one palette as red, green, blue; entries the file did not
// supply stay black.
using Palette = std::array<std::uint8_t, 256 * 3>;

// Reads the pixels of one 24-bit row into `out`. Returns false when the file
// ended inside the row; the pixels it did not supply are then black.
bool Read24BitRow(InputFile& file, std::uint8_t* out, std::size_t pixels) {
    const std::size_t chunkPixels = InputFile::kBufferSize / 3;
    while (pixels > 0) {
        const std::size_t want = std::min(pixels, chunkPixels);
        const std::size_t available = file.Fill(want * 3);
        const std::size_t whole = available / 3;
        CopySwappingRedBlueToMemory(file.Data(), out, whole);
        file.Consume(available); // a partial last pixel is consumed but not stored
        out += whole * 3;
        pixels -= whole;
        if (whole < want) {
            std::memset(out, 0, pixels * 3);
            return false;
        }
    }
    return true;
}

// 24-bit rows of a multiple of 4 bytes have no padding, so a run of file
// rows is read straight into the block rows it belongs to (where they lie
// upside down), then turned over and converted while still in the cache.
// Returns false when the file ended early; the pixels it did not supply are
// black.
bool ReadUnpaddedRows(InputFile& file, std::uint8_t* block, std::size_t rowLength, std::int32_t height) {
    const std::size_t chunkRows = std::max<std::size_t>(1, (512 * 1024) / rowLength);
    bool complete = true;
    for (std::int32_t first = 0; first < height;) {
        const std::size_t rows = std::min<std::size_t>(chunkRows, static_cast<std::size_t>(height - first));
        std::uint8_t* region = block + (static_cast<std::size_t>(height - first) - rows) * rowLength;
        const std::size_t want = rows * rowLength;
        const std::size_t got = complete ? file.Read(region, want) : 0;
        if (got < want) {
            complete = false;
            const std::size_t whole = got / 3 * 3; // a partial pixel is not stored
            std::memset(region + whole, 0, want - whole);
        }
        for (std::size_t i = 0, j = rows - 1; i < j; ++i, --j) {
            ExchangeSwappingRedBlue(region + i * rowLength, region + j * rowLength, rowLength / 3);
        }
        if (rows % 2 == 1) {
            std::uint8_t* middle = region + (rows / 2) * rowLength;
            CopySwappingRedBlue(middle, middle, rowLength / 3);
        }
        first += static_cast<std::int32_t>(rows);
    }
    return complete;
}

void ExpandIndexedRow(const std::uint8_t* bytes, int bitCount, std::size_t pixels, const Palette& palette,
                      std::uint8_t* out) {
    const int mask = (1 << bitCount) - 1;
    const int perByte = 8 / bitCount;
    for (std::size_t i = 0; i < pixels; ++i, out += 3) {
        const int shift = 8 - bitCount * (static_cast<int>(i % perByte) + 1);
        const int index = (bytes[i / perByte] >> shift) & mask;
        std::memcpy(out, &palette[index * 3], 3);
    }
}

// Writes the 54-byte header and the rows, each padded to DibStride(width).
// False when a write failed.
bool WriteBitmap(FileSink& file, const std::uint8_t* pixels, std::int32_t width, std::int32_t height) {
    const std::int32_t stride = DibStride(width);
    const std::int32_t rows = std::max(height, 0);
    const std::uint32_t fileSize =
        static_cast<std::uint32_t>(static_cast<std::int64_t>(rows) * stride + kHeaderBytes);
    std::uint8_t header[kHeaderBytes] = {};
    auto put = [&header](int offset, std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) header[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    header[0] = 'B';
    header[1] = 'M';
    put(2, fileSize, 4);
    put(10, kHeaderBytes, 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    if (!file.Write(header, kHeaderBytes)) return false;

    const std::size_t rowLength = width > 0 ? static_cast<std::size_t>(width) * 3 : 0;
    const std::size_t paddedLength = static_cast<std::size_t>(std::max(stride, 0));
    if (rows == 0 || rowLength == 0) return true;
    if (paddedLength == rowLength) {
        return file.Write(pixels, rowLength * static_cast<std::size_t>(rows));
    }
    // Pad a batch of rows (up to about 1 MiB, never more rows than the
    // picture has) in memory and write the batch at once.
    const std::size_t batchRows = std::min<std::size_t>(
        static_cast<std::size_t>(rows), std::max<std::size_t>(1, (1024 * 1024) / paddedLength));
    std::vector<std::uint8_t> batch(batchRows * paddedLength, 0);
    for (std::int32_t first = 0; first < rows;) {
        const std::size_t count = std::min<std::size_t>(batchRows, static_cast<std::size_t>(rows - first));
        for (std::size_t r = 0; r < count; ++r) {
            std::memcpy(batch.data() + r * paddedLength,
                        pixels + (static_cast<std::size_t>(first) + r) * rowLength, rowLength);
        }
        if (!file.Write(batch.data(), paddedLength * count)) return false;
        first += static_cast<std::int32_t>(count);
    }
    return true;
}

} // namespace

PixelBlock BmpCodec::Read(const std::string& path, std::int32_t& width, std::int32_t& height) {
    width = 0;
    height = 0;
    status = "OK";
    bytesRead = 0;

    InputFile file(path);
    if (!file.IsOpen()) {
        status = "Can't open file for reading :\n" + path;
        return nullptr;
    }

    // The header fields in file order with their sizes; a field counts as read
    // only when all of its bytes arrived.
    static constexpr int kFieldSizes[] = {1, 1, 4, 2, 2, 4, 4, 4, 4, 2, 2, 4, 4, 4, 4, 4, 4};
    std::uint8_t raw[kHeaderBytes];
    const std::size_t got = file.Read(raw, kHeaderBytes);
    int offset = 0;
    for (std::size_t field = 0; field < std::size(kFieldSizes); ++field) {
        if (offset + kFieldSizes[field] > static_cast<int>(got)) {
            status = "Read Error!";
            return nullptr;
        }
        offset += kFieldSizes[field];
        bytesRead = offset;
        if (field == 1 && (raw[0] != 'B' || raw[1] != 'M')) {
            status = "Not a valid BMP File";
            return nullptr;
        }
    }
    BmpHeader header;
    header.offBits = Little(raw + 10, 4);
    header.width = static_cast<std::int32_t>(Little(raw + 18, 4));
    header.height = static_cast<std::int32_t>(Little(raw + 22, 4));
    header.bitCount = static_cast<std::uint16_t>(Little(raw + 28, 2));
    header.compression = Little(raw + 30, 4);
    header.colorsUsed = Little(raw + 46, 4);

    if (header.compression != 0) {
        status = "This is a compressed file.";
        return nullptr;
    }
    const int bitCount = header.bitCount;
    const bool indexed = bitCount == 1 || bitCount == 4 || bitCount == 8;
    if (!indexed && bitCount != 24) {
        status = "Unsupported bits per pixel.";
        return nullptr;
    }

    Palette palette{};
    if (indexed) {
        const std::uint64_t entries =
            header.colorsUsed != 0 ? header.colorsUsed : (std::uint64_t{1} << bitCount);
        if (entries > kMaxPaletteEntries) {
            status = "Out of memory";
            return nullptr;
        }
        const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(entries, 256));
        std::uint8_t entry[4];
        for (std::size_t i = 0; i < kept; ++i) {
            const std::size_t arrived = file.Read(entry, 4);
            bytesRead += static_cast<std::int64_t>(arrived);
            if (arrived < 4) {
                status = "Read Error!";
                return nullptr;
            }
            palette[i * 3] = entry[2];
            palette[i * 3 + 1] = entry[1];
            palette[i * 3 + 2] = entry[0];
        }
        const std::uint64_t unusedBytes = (entries - kept) * 4;
        const std::uint64_t skipped = file.Skip(unusedBytes);
        bytesRead += static_cast<std::int64_t>(skipped);
        if (skipped < unusedBytes) {
            status = "Read Error!";
            return nullptr;
        }
    }

    const std::int64_t offBits = header.offBits;
    if (offBits < bytesRead) {
        status = "Corrupt palette";
        return nullptr;
    }
    file.Skip(static_cast<std::uint64_t>(offBits - bytesRead));
    bytesRead = offBits;

    width = header.width;
    height = header.height;
    if (width >= 0 && height >= 0 && !PixelCountAllowed(width, height)) {
        status = "Picture too large";
        return nullptr;
    }
    PixelBlock block = AllocatePixels(width, height);
    if (!block) {
        status = "Memory alloc Failed";
        return nullptr;
    }
    // An empty picture has nothing more to read: rows of zero pixels hold no
    // bytes and no padding, and with no rows a huge declared width must not
    // make the row buffer below allocate for nothing.
    if (width == 0 || height == 0) return block;

    const std::size_t rowPixels = static_cast<std::size_t>(width);
    const std::size_t rowLength = rowPixels * 3;
    const std::size_t indexedRowBytes = indexed ? (rowPixels * bitCount + 7) / 8 : 0;
    std::vector<std::uint8_t> indexedRow(indexedRowBytes);
    if (rowLength == 0) return block; // no pixel in any row: nothing more to read
    if (!indexed && rowLength % 4 == 0) {
        ReadUnpaddedRows(file, block.get(), rowLength, height);
        bytesRead += static_cast<std::int64_t>(rowLength) * height;
        return block;
    }
    bool ended = false;
    for (std::int32_t k = 0; k < height; ++k) {
        std::uint8_t* out = block.get() + static_cast<std::size_t>(height - 1 - k) * rowLength;
        if (indexed) {
            const std::size_t arrived = file.Read(indexedRow.data(), indexedRowBytes);
            bytesRead += static_cast<std::int64_t>(arrived);
            if (arrived < indexedRowBytes) {
                status = "Read Error";
                return nullptr;
            }
            ExpandIndexedRow(indexedRow.data(), bitCount, rowPixels, palette, out);
        } else {
            if (ended) {
                std::memset(out, 0, rowLength);
            } else {
                ended = !Read24BitRow(file, out, rowPixels);
            }
            bytesRead += static_cast<std::int64_t>(rowLength);
        }
        // Rows are padded to a multiple of 4 bytes counted from the pixel data.
        const std::size_t padding = static_cast<std::size_t>((4 - (bytesRead - offBits) % 4) % 4);
        if (padding > 0) {
            std::uint8_t pad[3];
            const std::size_t arrived = file.Read(pad, padding);
            bytesRead += static_cast<std::int64_t>(arrived);
            if (arrived < padding) {
                status = "Read Error";
                return nullptr;
            }
        }
    }
    return block;
}

void BmpCodec::Write(const std::string& path, const std::uint8_t* pixels, std::int32_t width,
                     std::int32_t height) {
    status = "OK";
    // The file is written beside `path` and renamed over it once complete,
    // so that a failed write (a full disk) leaves the former file (perhaps
    // the wallpaper in use) whole and nothing half-written behind. It is not
    // forced to the disk: it can always be made again from its source
    // picture. Anything else that exists there (a device, a pipe) is written
    // in place.
    ReplaceOptions options;
    options.flushToDisk = false;
    options.writeInPlaceIfNotAFile = true;
    const auto writeBitmap = [&](FileSink& file) { return WriteBitmap(file, pixels, width, height); };
    switch (ReplaceFileWith(path, writeBitmap, options)) {
    case ReplaceOutcome::Replaced: break;
    case ReplaceOutcome::NotOpened: status = "Can't open file for writing"; break;
    case ReplaceOutcome::NotWritten: status = "fwrite error\nGiving up"; break;
    }
}

} // namespace velmora

#include "codecs/BmpCodec.h"

#include "codecs/BmpRows.h"
#include "codecs/InputFile.h"
#include "common/AtomicFile.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

namespace {

constexpr int kHeaderBytes = 54;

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

// The block for the picture `header` declares; null with the reason in
// `status` when it is too large or memory is short.
PixelBlock AllocateBlock(const BmpHeader& header, CodecStatus& status) {
    if (header.width >= 0 && !PixelCountAllowed(header.width, header.height)) {
        status = {CodecOutcome::TooLarge, "Picture too large"};
        return nullptr;
    }
    PixelBlock block = AllocatePixels(header.width, header.height);
    if (!block) status = {CodecOutcome::OutOfMemory, "Memory alloc Failed"};
    return block;
}

} // namespace

PictureRead BmpCodec::Read(const std::string& path, const ReadRequest& request) {
    RgbImage image;
    CodecStatus status;
    image.pixels = ReadPixels(path, image.width, image.height, request.order, status);
    return SettledRead(std::move(image), std::move(status));
}

PixelBlock BmpCodec::ReadPixels(const std::string& path, std::int32_t& width, std::int32_t& height,
                                PixelOrder order, CodecStatus& status) {
    bytesRead = 0;

    InputFile file(path);
    if (!file.IsOpen()) {
        status = {CodecOutcome::CannotOpen, "Can't open file for reading :\n" + path};
        return nullptr;
    }
    BmpHeader header;
    status = ReadBmpHeader(file, header, bytesRead);
    if (status.IsFailure()) return nullptr;
    BmpPalette palette{};
    if (header.paletteEntries > 0) {
        status = ReadBmpPalette(file, header, palette, bytesRead);
        if (status.IsFailure()) return nullptr;
    }
    if (!SkipToPixels(file, header.offBits, status)) return nullptr;

    PixelBlock block = AllocateBlock(header, status);
    if (!block) return nullptr;
    width = header.width;
    height = static_cast<std::int32_t>(header.height);
    // An empty picture has nothing more to read: rows of zero pixels hold no
    // bytes and no padding, and with no rows a huge declared width must not
    // make the row buffer allocate for nothing.
    if (width == 0 || height == 0) return block;

    switch (ReadBmpRows(file, header, palette, block.get(), bytesRead, order)) {
    case BmpRowsResult::Complete:
    case BmpRowsResult::CutShort:
        return block;
    case BmpRowsResult::ReadError:
        status = {CodecOutcome::Truncated, "Read Error"};
        return nullptr;
    case BmpRowsResult::NoMemory:
        break;
    }
    status = {CodecOutcome::OutOfMemory, "Memory alloc Failed"};
    return nullptr;
}

bool BmpCodec::SkipToPixels(InputFile& file, std::uint32_t offBits, CodecStatus& status) {
    if (offBits < bytesRead) {
        status = {CodecOutcome::Corrupt, "Corrupt palette"};
        return false;
    }
    // Bytes between the headers and the pixel data are dropped unchecked:
    // a file that ends among them has no pixel data, which the rows report.
    file.Skip(static_cast<std::uint64_t>(offBits - bytesRead));
    bytesRead = offBits;
    return true;
}

CodecStatus BmpCodec::Write(const std::string& path, const std::uint8_t* pixels, std::int32_t width,
                            std::int32_t height) {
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
    case ReplaceOutcome::Replaced:
        break;
    case ReplaceOutcome::NotOpened:
        return {CodecOutcome::CannotCreate, "Can't open file for writing"};
    case ReplaceOutcome::NotWritten:
        return {CodecOutcome::WriteFailed, "fwrite error\nGiving up"};
    }
    return {};
}

} // namespace velmora

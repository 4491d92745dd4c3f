#include "codecs/PngFile.h"

#include "codecs/PngRows.h"
#include "codecs/OverBlack.h"
#include "codecs/WholeFile.h"

#include <libdeflate.h>
#include <zlib.h>

#include <cstdint>
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace velmora {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::uint32_t kMaxChunkLength = 0x7fffffff;

std::uint32_t Big32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool IsType(const std::uint8_t* type, const char* name) { return std::memcmp(type, name, 4) == 0; }

bool IsLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool interlaced = false;
    unsigned bitsPerPixel = 0;
};

// One pass of the picture: every pixel for a plain picture, one of the
// seven Adam7 subpictures for an interlaced one.
struct Pass {
    std::uint32_t x0, y0, dx, dy;
    std::uint32_t width, height;
    std::size_t rowBytes; // without the filter byte
};

constexpr std::uint32_t kAdam7[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

int PassesOf(const Header& header, Pass passes[7]) {
    const int count = header.interlaced ? 7 : 1;
    for (int p = 0; p < count; ++p) {
        Pass& pass = passes[p];
        if (header.interlaced) {
            pass = {kAdam7[p][0], kAdam7[p][1], kAdam7[p][2], kAdam7[p][3], 0, 0, 0};
        } else {
            pass = {0, 0, 1, 1, 0, 0, 0};
        }
        pass.width = header.width > pass.x0 ? (header.width - pass.x0 + pass.dx - 1) / pass.dx : 0;
        pass.height = header.height > pass.y0 ? (header.height - pass.y0 + pass.dy - 1) / pass.dy : 0;
        pass.rowBytes = static_cast<std::size_t>((std::uint64_t{pass.width} * header.bitsPerPixel + 7) / 8);
    }
    return count;
}

CodecOutcome ReadHeader(const std::uint8_t* data, std::uint32_t length, Header& header,
                        PngPixelFormat& format) {
    if (length != 13) return CodecOutcome::Corrupt;
    header.width = Big32(data);
    header.height = Big32(data + 4);
    format.depth = data[8];
    format.colourType = data[9];
    header.bitsPerPixel = PngBitsPerPixel(format.colourType, format.depth);
    if (header.width == 0 || header.height == 0 || header.width > kMaxChunkLength ||
        header.height > kMaxChunkLength || header.bitsPerPixel == 0 || data[10] != 0 || data[11] != 0 ||
        data[12] > 1)
        return CodecOutcome::Corrupt;
    header.interlaced = data[12] == 1;
    if (!PixelCountAllowed(header.width, header.height)) return CodecOutcome::TooLarge;
    return CodecOutcome::Ok;
}

// The chunks before and around the picture data, gathered by WalkChunks.
struct Chunks {
    Header header;
    PngPixelFormat format;
    std::uint8_t paletteRgb[256 * 3] = {};
    unsigned paletteEntries = 0;
    std::uint8_t paletteAlpha[256];
    std::size_t pictureBytes = 0; // the IDAT data, gathered at the start of the file's bytes
};

void ReadKey(const std::uint8_t* data, std::uint32_t length, Chunks& chunks) {
    PngPixelFormat& format = chunks.format;
    const unsigned samples = format.colourType == 0 ? 1 : format.colourType == 2 ? 3 : 0;
    // A key of another length, or for a type with its own alpha, is ignored.
    if (samples == 0 || length != samples * 2) return;
    for (unsigned s = 0; s < samples; ++s)
        format.key[s] = static_cast<std::uint16_t>(data[2 * s] << 8 | data[2 * s + 1]);
    format.hasKey = true;
}

CodecOutcome WalkChunks(std::uint8_t* bytes, std::size_t size, Chunks& chunks) {
    std::memset(chunks.paletteAlpha, 255, sizeof chunks.paletteAlpha);
    bool haveHeader = false, inPictureData = false, pictureDataEnded = false;
    std::size_t at = sizeof kSignature;
    for (;;) {
        if (size - at < 12) return CodecOutcome::Truncated;
        const std::uint32_t length = Big32(bytes + at);
        const std::uint8_t* type = bytes + at + 4;
        if (length > kMaxChunkLength) return CodecOutcome::Corrupt;
        if (length > size - at - 12) return CodecOutcome::Truncated;
        for (int i = 0; i < 4; ++i)
            if (!IsLetter(type[i])) return CodecOutcome::Corrupt;
        if (libdeflate_crc32(0, type, length + 4) != Big32(type + 4 + length)) return CodecOutcome::Corrupt;
        const std::uint8_t* data = type + 4;
        const std::size_t next = at + 12 + length;

        if (!haveHeader) {
            if (!IsType(type, "IHDR")) return CodecOutcome::Corrupt;
            const CodecOutcome failure = ReadHeader(data, length, chunks.header, chunks.format);
            if (failure != CodecOutcome::Ok) return failure;
            haveHeader = true;
        } else if (IsType(type, "IDAT")) {
            if (pictureDataEnded) return CodecOutcome::Corrupt;
            inPictureData = true;
            // Gathered over the bytes already walked: the write position
            // never passes the read position.
            std::memmove(bytes + chunks.pictureBytes, data, length);
            chunks.pictureBytes += length;
        } else {
            if (inPictureData) pictureDataEnded = true;
            if (IsType(type, "IEND")) return inPictureData ? CodecOutcome::Ok : CodecOutcome::Corrupt;
            if (IsType(type, "IHDR")) return CodecOutcome::Corrupt;
            if (IsType(type, "PLTE")) {
                if (inPictureData || pictureDataEnded || chunks.paletteEntries != 0)
                    return CodecOutcome::Corrupt;
                if (length % 3 != 0 || length == 0 || length > 256 * 3) return CodecOutcome::Corrupt;
                std::memcpy(chunks.paletteRgb, data, length);
                chunks.paletteEntries = length / 3;
            } else if (IsType(type, "tRNS")) {
                if (!inPictureData && !pictureDataEnded) {
                    if (chunks.format.colourType == 3) {
                        std::memcpy(chunks.paletteAlpha, data, length < 256 ? length : 256);
                    } else {
                        ReadKey(data, length, chunks);
                    }
                }
            } else if ((type[0] & 0x20) == 0) {
                // A critical chunk this reader does not know: the picture
                // cannot be shown correctly without it.
                return CodecOutcome::Unsupported;
            }
        }
        at = next;
    }
}

void BuildPalette(Chunks& chunks) {
    for (unsigned i = 0; i < chunks.paletteEntries; ++i) {
        const unsigned alpha = chunks.paletteAlpha[i];
        for (unsigned c = 0; c < 3; ++c) {
            const unsigned level = chunks.paletteRgb[i * 3 + c];
            chunks.format.palette[i * 3 + 2 - c] = OverBlack(level, alpha);
        }
    }
}

// Whether the pixels can be written over the inflated rows they come from:
// a plain picture whose rows inflate to at least 3 bytes a pixel. Row y's
// pixels then end before row y + 1's inflated bytes begin.
bool ExpandsInPlace(const Header& header, const Pass& pass) {
    return !header.interlaced && pass.rowBytes + 1 >= std::size_t{header.width} * 3;
}

// The inflated rows (each with its filter byte), one after the other.
class RowSource {
public:
    virtual ~RowSource() = default;
    // The next `bytes` bytes; null when the picture data ends or is damaged
    // before them (Failure() says which).
    virtual const std::uint8_t* Next(std::size_t bytes) = 0;
    virtual CodecOutcome Failure() const { return CodecOutcome::Corrupt; }
};

// Rows already inflated together into one block (libdeflate, the fastest
// way, whose size was checked when it was inflated).
class InflatedRows final : public RowSource {
public:
    explicit InflatedRows(const std::uint8_t* raw) : at_(raw) {}
    const std::uint8_t* Next(std::size_t bytes) override {
        const std::uint8_t* row = at_;
        at_ += bytes;
        return row;
    }

private:
    const std::uint8_t* at_;
};

// Rows inflated one at a time into a row buffer (zlib), for the layouts
// whose inflated rows would need much more memory than the picture itself.
class StreamedRows final : public RowSource {
public:
    StreamedRows(const std::uint8_t* data, std::size_t size, std::size_t longestRow)
        : row_(new (std::nothrow) std::uint8_t[longestRow]) {
        stream_.next_in = const_cast<Bytef*>(data);
        stream_.avail_in = 0;
        remaining_ = size;
        ready_ = row_ && inflateInit(&stream_) == Z_OK;
    }
    ~StreamedRows() override {
        if (ready_) inflateEnd(&stream_);
    }
    StreamedRows(const StreamedRows&) = delete;
    StreamedRows& operator=(const StreamedRows&) = delete;

    bool Ready() const { return ready_; }

    const std::uint8_t* Next(std::size_t bytes) override {
        stream_.next_out = row_.get();
        stream_.avail_out = static_cast<uInt>(bytes);
        while (stream_.avail_out > 0) {
            Refill();
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result == Z_STREAM_END && stream_.avail_out > 0) {
                // The data ends properly but holds fewer rows than the header says.
                failure_ = CodecOutcome::Truncated;
                return nullptr;
            }
            if (result != Z_OK && result != Z_STREAM_END) return nullptr;
        }
        return row_.get();
    }

    // After the last row: the data must end there, with a good checksum.
    bool EndsHere() {
        std::uint8_t extra = 0;
        for (;;) {
            stream_.next_out = &extra;
            stream_.avail_out = 1;
            Refill();
            const int result = inflate(&stream_, Z_NO_FLUSH);
            if (result == Z_STREAM_END) return stream_.avail_out == 1;
            if (result != Z_OK || stream_.avail_out == 0) return false;
        }
    }

    CodecOutcome Failure() const override { return failure_; }

private:
    // zlib counts input in 32-bit amounts: the data is handed over in parts.
    void Refill() {
        if (stream_.avail_in > 0 || remaining_ == 0) return;
        const std::size_t part = std::min<std::size_t>(remaining_, 1u << 30);
        stream_.avail_in = static_cast<uInt>(part);
        remaining_ -= part;
    }

    std::unique_ptr<std::uint8_t[]> row_;
    z_stream stream_{};
    std::size_t remaining_ = 0;
    bool ready_ = false;
    CodecOutcome failure_ = CodecOutcome::Corrupt;
};

// Undoes the filters of every pass read from `source` and writes the pixels
// into `pixels` in bitmap order; with `inPlace` (ExpandsInPlace) `pixels` is
// the block `source` reads, written top row first and turned over after.
CodecOutcome Unfilter(const Chunks& chunks, const Pass* passes, int passCount, RowSource& source,
                      std::uint8_t* pixels, bool inPlace) {
    const Header& header = chunks.header;
    const unsigned bytesPerPixel = (header.bitsPerPixel + 7) / 8;
    const std::size_t outRow = static_cast<std::size_t>(header.width) * 3;
    const PngRowExpander expander(chunks.format);
    // Two rows as long as the widest pass's: the row being unfiltered and
    // the one above it (all zeros above a pass's first row).
    const std::size_t widestRow =
        static_cast<std::size_t>((std::uint64_t{header.width} * header.bitsPerPixel + 7) / 8);
    std::unique_ptr<std::uint8_t[]> rows(new (std::nothrow) std::uint8_t[2 * widestRow + 2]);
    std::unique_ptr<std::uint8_t[]> passRow;
    if (header.interlaced) passRow.reset(new (std::nothrow) std::uint8_t[outRow]);
    if (!rows || (header.interlaced && !passRow)) return CodecOutcome::OutOfMemory;

    for (int p = 0; p < passCount; ++p) {
        const Pass& pass = passes[p];
        if (pass.width == 0 || pass.height == 0) continue;
        std::uint8_t* current = rows.get();
        std::uint8_t* prior = rows.get() + widestRow + 1;
        std::memset(prior, 0, pass.rowBytes);
        for (std::uint32_t j = 0; j < pass.height; ++j) {
            const std::uint8_t* in = source.Next(pass.rowBytes + 1);
            if (in == nullptr) return source.Failure();
            if (!UnfilterRow(in[0], in + 1, current, prior, pass.rowBytes, bytesPerPixel))
                return CodecOutcome::Corrupt;
            const std::uint32_t y = pass.y0 + j * pass.dy;
            if (inPlace) {
                expander.Expand(current, pass.width, pixels + static_cast<std::size_t>(y) * outRow);
            } else if (!header.interlaced) {
                expander.Expand(current, pass.width,
                                pixels + static_cast<std::size_t>(header.height - 1 - y) * outRow);
            } else {
                std::uint8_t* out = pixels + static_cast<std::size_t>(header.height - 1 - y) * outRow;
                expander.Expand(current, pass.width, passRow.get());
                for (std::uint32_t i = 0; i < pass.width; ++i)
                    std::memcpy(out + static_cast<std::size_t>(pass.x0 + i * pass.dx) * 3,
                                passRow.get() + i * 3, 3);
            }
            std::swap(current, prior);
        }
    }
    if (inPlace) {
        for (std::uint32_t top = 0, bottom = header.height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels + top * outRow, pixels + (top + 1) * outRow, pixels + bottom * outRow);
    }
    return CodecOutcome::Ok;
}

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const noexcept { libdeflate_free_decompressor(d); }
};

} // namespace

DecodedPicture DecodePng(std::uint8_t* bytes, std::size_t size) {
    DecodedPicture decoded;
    auto fail = [&decoded](CodecOutcome failure) -> DecodedPicture {
        decoded.image.Clear();
        decoded.outcome = failure;
        return std::move(decoded);
    };
    const std::size_t compared = size < sizeof kSignature ? size : sizeof kSignature;
    if (size == 0 || std::memcmp(bytes, kSignature, compared) != 0) return fail(CodecOutcome::NotAPicture);
    if (size < sizeof kSignature) return fail(CodecOutcome::Truncated);

    auto chunks = std::make_unique<Chunks>();
    if (const CodecOutcome failure = WalkChunks(bytes, size, *chunks); failure != CodecOutcome::Ok)
        return fail(failure);
    if (chunks->format.colourType == 3) {
        if (chunks->paletteEntries == 0) return fail(CodecOutcome::Corrupt);
        BuildPalette(*chunks);
    }

    Pass passes[7];
    const int passCount = PassesOf(chunks->header, passes);
    std::uint64_t rawBytes = 0;
    for (int p = 0; p < passCount; ++p) {
        if (passes[p].width != 0) rawBytes += std::uint64_t{passes[p].height} * (passes[p].rowBytes + 1);
    }
    if (rawBytes > std::numeric_limits<std::size_t>::max() / 2) return fail(CodecOutcome::TooLarge);
    const std::uint64_t pictureBytes = std::uint64_t{chunks->header.width} * chunks->header.height * 3;
    const bool inPlace = ExpandsInPlace(chunks->header, passes[0]);
    decoded.image.width = static_cast<std::int32_t>(chunks->header.width);
    decoded.image.height = static_cast<std::int32_t>(chunks->header.height);
    if (!inPlace) {
        decoded.image.pixels = AllocatePixels(chunks->header.width, chunks->header.height);
        if (!decoded.image.pixels) return fail(CodecOutcome::OutOfMemory);
    }
    // Inflating all rows at once is fastest, but the rows of 16-bit samples
    // and of interlaced pictures take up to 2.7 times the picture's bytes
    // besides it: those that would take more than half the picture again
    // are inflated a row at a time, so no read needs much more memory than
    // the picture it gives.
    if ((inPlace ? rawBytes : rawBytes + pictureBytes) > pictureBytes + pictureBytes / 2) {
        if (inPlace) {
            decoded.image.pixels = AllocatePixels(chunks->header.width, chunks->header.height);
            if (!decoded.image.pixels) return fail(CodecOutcome::OutOfMemory);
        }
        const std::size_t widestRow = static_cast<std::size_t>(
            (std::uint64_t{chunks->header.width} * chunks->header.bitsPerPixel + 7) / 8);
        StreamedRows rows(bytes, chunks->pictureBytes, widestRow + 1);
        if (!rows.Ready()) return fail(CodecOutcome::OutOfMemory);
        if (const CodecOutcome failure =
                Unfilter(*chunks, passes, passCount, rows, decoded.image.pixels.get(), false);
            failure != CodecOutcome::Ok)
            return fail(failure);
        if (!rows.EndsHere()) return fail(CodecOutcome::Corrupt);
        return decoded;
    }
    PixelBlock raw(AllocatePixelBytes(static_cast<std::size_t>(rawBytes)));
    if (!raw) return fail(CodecOutcome::OutOfMemory);

    std::unique_ptr<libdeflate_decompressor, DecompressorFree> inflater(libdeflate_alloc_decompressor());
    if (!inflater) return fail(CodecOutcome::OutOfMemory);
    // The exact size is known, so anything else is a damaged picture.
    switch (libdeflate_zlib_decompress(inflater.get(), bytes, chunks->pictureBytes, raw.get(),
                                       static_cast<std::size_t>(rawBytes), nullptr)) {
    case LIBDEFLATE_SUCCESS:
        break;
    case LIBDEFLATE_SHORT_OUTPUT:
        return fail(CodecOutcome::Truncated);
    default:
        return fail(CodecOutcome::Corrupt);
    }
    std::uint8_t* pixels = inPlace ? raw.get() : decoded.image.pixels.get();
    InflatedRows rows(raw.get());
    if (const CodecOutcome failure = Unfilter(*chunks, passes, passCount, rows, pixels, inPlace);
        failure != CodecOutcome::Ok)
        return fail(failure);
    if (inPlace) decoded.image.pixels = std::move(raw);
    return decoded;
}

PictureRead ReadPng(const std::string& path, const ReadRequest& request) {
    return ReadAndDecode(path, request, "PNG", DecodePng);
}

} // namespace velmora

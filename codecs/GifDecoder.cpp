#include "codecs/GifDecoder.h"

#include "codecs/InputFile.h"

#include <algorithm>
#include <array>
#include <utility>
#include <bit>
#include <cstring>
#include <memory>

namespace velmora {

namespace {

constexpr int kMaxCodes = 4096;
constexpr int kStackSize = 8192;
constexpr int kBitBufferSize = 280;
// Codes may be at most 12 bits wide, so the minimum code size is at most 11.
constexpr int kMaxMinimumCodeSize = 11;
// Strings of up to this many pixels have their colours cached per code.
constexpr std::size_t kCachedPixels = 5;

// ------------------------------------------------------------ colours

// Colours of one table as 4-byte entries (red, green, blue, unused; blue,
// green, red for bitmap order), plus a black entry at 256 for values that
// select no slot. Indexes beyond the entries the file supplied get black too.
using ColorLookup = std::array<std::uint8_t, 257 * 4>;
constexpr std::size_t kNoSlot = 256;

ColorLookup MakeLookup(const GifGlobalColors& table, PixelOrder order) {
    ColorLookup lookup{};
    const bool swap = order == PixelOrder::Bitmap;
    for (int i = 0; i < table.entries && i < 256; ++i) {
        const std::uint8_t* rgb = &table.rgb[i * 3];
        lookup[i * 4] = rgb[swap ? 2 : 0];
        lookup[i * 4 + 1] = rgb[1];
        lookup[i * 4 + 2] = rgb[swap ? 0 : 2];
    }
    return lookup;
}

inline void PutColour(std::uint8_t* out, const std::uint8_t* colours, std::size_t index) {
    std::memcpy(out, colours + index * 4, 3);
}

// ------------------------------------------------------- file structure

// Reads `count` red, green, blue entries into `table`; false when the file
// ends first (the entries that arrived are kept and counted).
bool ReadColorMap(InputFile& file, int count, GifGlobalColors& table) {
    table.entries = 0;
    for (int i = 0; i < count; ++i) {
        if (file.Read(&table.rgb[i * 3], 3) < 3) return false;
        table.entries = i + 1;
    }
    return true;
}

// Reads one data sub-block into `buffer`; returns its length (0 to 255), or
// -1 when it cannot be read. Bytes of a sub-block cut short still land in
// the buffer and are counted in `received`.
int GetDataBlock(InputFile& file, std::uint8_t* buffer, int& received) {
    received = 0;
    const int count = file.Get();
    if (count <= 0) return count;
    received = static_cast<int>(file.Read(buffer, static_cast<std::size_t>(count)));
    return received == count ? count : -1;
}

// Extensions (graphic control, plain text, comment, application, unknown)
// do not change the decoded pixels: their sub-blocks are skipped.
void SkipExtension(InputFile& file) {
    std::uint8_t buffer[256];
    int received = 0;
    while (GetDataBlock(file, buffer, received) > 0) {}
}

// ------------------------------------------------------------ bit reader

// Where the code reader stands in the loaded bits: passed by value so that
// the decoding loop keeps it in registers.
struct BitPosition {
    int curbit = 0;
    int lastbit = 0;
};

// The image data's sub-blocks, each loaded behind the last two bytes of the
// one before so that a code may straddle them.
class SubBlockBits {
public:
    const std::uint8_t* Bytes() const { return bytes_; }
    bool Done() const { return done_; }

    // Loads sub-blocks until `size` bits lie ahead of `at` or the data ends
    // (sub-blocks of one byte hold less than a 12-bit code). The few bytes
    // past the data received are zeroed, so that a code cut off by the end
    // of the data is completed with zero bits.
    BitPosition Load(InputFile& file, BitPosition at, int size) {
        do {
            bytes_[0] = bytes_[lastByte_ - 2];
            bytes_[1] = bytes_[lastByte_ - 1];
            int received = 0;
            int count = GetDataBlock(file, bytes_ + 2, received);
            if (count <= 0) {
                done_ = true;
                count = 0;
            }
            std::memset(bytes_ + 2 + received, 0, 4);
            lastByte_ = 2 + count;
            at.curbit = (at.curbit - at.lastbit) + 16;
            at.lastbit = (2 + count) * 8;
        } while (!done_ && at.curbit + size > at.lastbit);
        return at;
    }

private:
    std::uint8_t bytes_[kBitBufferSize]{};
    int lastByte_ = 2;
    bool done_ = false;
};

// Reads codes, least significant bit first. When the data has ended it
// gives 0 if no bits are left over and -1 if a few are. The position is the
// caller's, so that the decoding loop keeps it in registers.
class CodeReader {
public:
    CodeReader(InputFile& file, SubBlockBits& blocks) : file_(file), blocks_(blocks) {}

    int Next(BitPosition& at, int size) {
        if (at.curbit + size >= at.lastbit) {
            if (blocks_.Done()) return at.curbit >= at.lastbit ? 0 : -1;
            at = blocks_.Load(file_, at, size);
        }
        const std::uint8_t* p = blocks_.Bytes() + (at.curbit >> 3);
        const std::uint32_t window = static_cast<std::uint32_t>(p[0]) |
                                     (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16);
        const int code = static_cast<int>((window >> (at.curbit & 7)) & ((1u << size) - 1));
        at.curbit += size;
        return code;
    }

private:
    InputFile& file_;
    SubBlockBits& blocks_;
};

// ------------------------------------------------------------ row cursor

// Where the next pixel goes. Rows come in storage order: top to bottom, or
// for an interlaced image in four passes (rows 0, 8, 16 ...; 4, 12 ...;
// 2, 6 ...; the odd rows), a pass without a row inside the picture being
// passed over. In bitmap order the top row is the block's last.
class RowCursor {
public:
    RowCursor(std::uint8_t* block, std::size_t width, std::size_t height, bool interlaced, PixelOrder order)
        : block_(block),
          width_(width),
          height_(height),
          interlaced_(interlaced),
          bottomUp_(order == PixelOrder::Bitmap),
          rowStart_(RowStart(0)) {}

    bool Finished() const { return finished_; }
    // Pixels left in the current row.
    std::size_t Room() const { return width_ - column_; }
    std::uint8_t* At() const { return rowStart_ + column_ * 3; }
    // Bytes left in the current row from the cursor on.
    std::size_t BytesLeft() const { return (width_ - column_) * 3; }

    void Put(const std::uint8_t* colours, std::size_t value) {
        PutColour(At(), colours, value < 256 ? value : kNoSlot);
        if (++column_ == width_) NextRow();
    }
    // Moves on by `count` pixels already written (at most Room()).
    void Advance(std::size_t count) {
        column_ += count;
        if (column_ == width_) NextRow();
    }
    // Paints black the pixels the image data never reached.
    void BlackenRest() {
        while (!finished_) {
            std::memset(At(), 0, BytesLeft());
            NextRow();
        }
    }

private:
    void NextRow() {
        static constexpr std::size_t kStep[4] = {8, 8, 4, 2};
        static constexpr std::size_t kFirstRow[4] = {0, 4, 2, 1};
        column_ = 0;
        if (!interlaced_) {
            ++row_;
        } else {
            row_ += kStep[pass_];
            while (row_ >= height_) {
                if (++pass_ > 3) {
                    finished_ = true;
                    return;
                }
                row_ = kFirstRow[pass_];
            }
        }
        if (row_ >= height_) {
            finished_ = true;
            return;
        }
        rowStart_ = RowStart(row_);
    }

    std::uint8_t* RowStart(std::size_t row) const {
        return block_ + (bottomUp_ ? height_ - 1 - row : row) * width_ * 3;
    }

    std::uint8_t* block_;
    std::size_t width_;
    std::size_t height_;
    bool interlaced_;
    bool bottomUp_;
    std::uint8_t* rowStart_;
    std::size_t column_ = 0;
    std::size_t row_ = 0;
    int pass_ = 0;
    bool finished_ = false;
};

// ---------------------------------------------------------- string table

// The code width and the next free code. Codes widen by a bit each time the
// table reaches a power of two, up to 12 bits.
struct CodeSpace {
    int clearCode = 0;
    int endCode = 0;
    int codeSize = 0;
    int maxCode = 0;
    int maxCodeSize = 0;

    explicit CodeSpace(int minCodeSize) : clearCode(1 << minCodeSize), endCode(clearCode + 1) { Reset(); }
    void Reset() {
        codeSize = std::countr_zero(static_cast<unsigned>(clearCode)) + 1;
        maxCodeSize = 2 * clearCode;
        maxCode = clearCode + 2;
    }
    bool HasRoom() const { return maxCode < kMaxCodes; }
    void Grow() {
        ++maxCode;
        if (maxCode >= maxCodeSize && maxCodeSize < kMaxCodes) {
            maxCodeSize *= 2;
            ++codeSize;
        }
    }
};

// Code -> string: each entry is its prefix's string plus one byte. Strings
// whose prefix chain was built from entries already defined also keep their
// length (0: unknown; such strings are decoded the slow way, exactly as the
// chain says), their first byte and the colours of their first
// kCachedPixels pixels, so that short strings are written with one copy.
struct StringTable {
    std::uint16_t prefix[kMaxCodes];
    std::uint8_t suffix[kMaxCodes];
    std::uint16_t length[kMaxCodes];
    std::uint8_t firstByte[kMaxCodes];
    std::uint8_t cached[kMaxCodes][16];
    std::uint8_t stack[kStackSize];

    // The literals below the clear code and their colours.
    void SetLiterals(int clearCode, const std::uint8_t* colours) {
        for (int i = 0; i < clearCode; ++i) {
            prefix[i] = 0;
            suffix[i] = static_cast<std::uint8_t>(i);
            length[i] = 1;
            firstByte[i] = static_cast<std::uint8_t>(i);
            PutColour(cached[i], colours, static_cast<std::size_t>(i & 0xFF));
        }
        Clear(clearCode);
    }
    // Empties every entry from the clear code on.
    void Clear(int clearCode) {
        std::fill(prefix + clearCode, prefix + kMaxCodes, std::uint16_t{0});
        std::fill(suffix + clearCode, suffix + kMaxCodes, std::uint8_t{0});
        std::fill(length + clearCode, length + kMaxCodes, std::uint16_t{0});
    }
    // Defines `code` as the string of `oldCode` followed by `first`.
    void Add(int code, int oldCode, int first, const std::uint8_t* colours) {
        prefix[code] = static_cast<std::uint16_t>(oldCode);
        suffix[code] = static_cast<std::uint8_t>(first);
        const std::size_t oldLength = oldCode < code ? length[oldCode] : 0;
        length[code] = static_cast<std::uint16_t>(oldLength != 0 ? oldLength + 1 : 0);
        if (oldLength == 0) return;
        firstByte[code] = firstByte[oldCode];
        std::memcpy(cached[code], cached[oldCode], 16);
        if (oldLength < kCachedPixels)
            PutColour(cached[code] + oldLength * 3, colours, static_cast<std::size_t>(first));
    }
};

// ---------------------------------------------------------- string output

// One string to write: the chain from `walk` (a defined code), followed by
// `extra` (a byte, for a code not yet in the table; otherwise -1), `length`
// pixels long when known (0 when not).
struct PendingString {
    int walk;
    int extra;
    std::size_t length;
};

// Writes the string at the cursor and returns its first byte, or -1 when the
// table is corrupt (an entry that is its own prefix, or a string longer than
// the stack), which ends the decoding. A short string with room to spare in
// the row is one 16-byte copy of its cached colours (the bytes past its end
// are overwritten later); a string that fits in the row is written straight
// to its pixels, last byte first; any other goes through the stack.
int WriteString(StringTable& table, int clearCode, PendingString s, RowCursor& cursor,
                const std::uint8_t* colours) {
    if (s.length != 0 && s.length <= kCachedPixels && 16 <= cursor.BytesLeft()) {
        std::uint8_t* out = cursor.At();
        std::memcpy(out, table.cached[s.walk], 16);
        if (s.extra >= 0) PutColour(out + (s.length - 1) * 3, colours, static_cast<std::size_t>(s.extra));
        cursor.Advance(s.length);
        return table.firstByte[s.walk];
    }
    if (s.length != 0 && s.length <= cursor.Room()) {
        std::uint8_t* out = cursor.At() + (s.length - 1) * 3;
        if (s.extra >= 0) {
            PutColour(out, colours, static_cast<std::size_t>(s.extra));
            out -= 3;
        }
        int walk = s.walk;
        while (walk >= clearCode) {
            PutColour(out, colours, table.suffix[walk]);
            out -= 3;
            walk = table.prefix[walk];
        }
        const int first = table.suffix[walk];
        PutColour(out, colours, static_cast<std::size_t>(first));
        cursor.Advance(s.length);
        return first;
    }
    int top = 0;
    if (s.extra >= 0) table.stack[top++] = static_cast<std::uint8_t>(s.extra);
    int walk = s.walk;
    while (walk >= clearCode) {
        if (top >= kStackSize || walk == table.prefix[walk]) return -1;
        table.stack[top++] = table.suffix[walk];
        walk = table.prefix[walk];
    }
    if (top >= kStackSize) return -1;
    const int first = table.suffix[walk];
    table.stack[top++] = static_cast<std::uint8_t>(first);
    while (top > 0 && !cursor.Finished()) cursor.Put(colours, table.stack[--top]);
    return first;
}

// ---------------------------------------------------------------- decoder

// Decodes the image data into `block` (width x height, both above 0).
// Pixels the data never reaches are painted black.
void DecodeImage(InputFile& file, StringTable& table, int minCodeSize, std::uint8_t* block, std::size_t width,
                 std::size_t height, bool interlaced, const ColorLookup& lookup, PixelOrder order) {
    const std::uint8_t* const colours = lookup.data();
    CodeSpace space(minCodeSize);
    SubBlockBits blocks;
    CodeReader codes(file, blocks);
    BitPosition at;
    RowCursor cursor(block, width, height, interlaced, order);
    table.SetLiterals(space.clearCode, colours);

    // The first code (after any clear codes) is a pixel value of its own.
    int code;
    do {
        code = codes.Next(at, space.codeSize);
    } while (code == space.clearCode);
    int firstCode = code;
    int oldCode = code;
    if (code >= 0) cursor.Put(colours, static_cast<std::size_t>(code));

    while (code >= 0 && !cursor.Finished()) {
        code = codes.Next(at, space.codeSize);
        if (code < 0 || code == space.endCode) break;
        if (code == space.clearCode) {
            space.Reset();
            table.Clear(space.clearCode);
            code = codes.Next(at, space.codeSize);
            firstCode = code;
            oldCode = code;
            if (code >= 0) cursor.Put(colours, static_cast<std::size_t>(code));
            continue;
        }
        PendingString pending{code, -1, table.length[code]};
        if (code >= space.maxCode) {
            // Not yet in the table: the previous string plus its own first byte.
            const std::size_t oldLength = table.length[oldCode];
            pending = {oldCode, firstCode & 0xFF, oldLength != 0 ? oldLength + 1 : 0};
        }
        firstCode = WriteString(table, space.clearCode, pending, cursor, colours);
        if (firstCode < 0) break;
        if (space.HasRoom()) {
            table.Add(space.maxCode, oldCode, firstCode, colours);
            space.Grow();
        }
        oldCode = code;
    }
    cursor.BlackenRest();
}

enum class ImageResult { Decoded, NoCodeSize, BadCodeSize };

ImageResult ReadImage(InputFile& file, std::uint8_t* block, int width, int height, const ColorLookup& lookup,
                      bool interlaced, PixelOrder order) {
    const int minCodeSize = file.Get();
    if (minCodeSize < 0) return ImageResult::NoCodeSize;
    if (minCodeSize > kMaxMinimumCodeSize) return ImageResult::BadCodeSize;
    if (width > 0 && height > 0) {
        const std::unique_ptr<StringTable> table(new StringTable);
        DecodeImage(file, *table, minCodeSize, block, static_cast<std::size_t>(width),
                    static_cast<std::size_t>(height), interlaced, lookup, order);
    }
    return ImageResult::Decoded;
}

std::uint16_t Little16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

struct ImageDescriptor {
    int width = 0;
    int height = 0;
    bool hasLocalTable = false;
    bool interlaced = false;
    int localTableSize = 0;
};

} // namespace

PixelBlock GifDecoder::Decode(const std::string& path, std::int32_t& width, std::int32_t& height,
                              PixelOrder order, CodecStatus& status) {
    status = {};
    if (path.empty()) {
        status = {CodecOutcome::NoName, "No Name Given"};
        return nullptr;
    }
    InputFile file(path);
    if (!file.IsOpen()) {
        status = {CodecOutcome::CannotOpen, "Cant open GIF :\n" + path};
        return nullptr;
    }

    std::uint8_t magic[6];
    if (file.Read(magic, 6) < 6) {
        status = {CodecOutcome::Truncated, "Error reading GIF Magic #\n" + path};
        return nullptr;
    }
    if (std::memcmp(magic, "GIF", 3) != 0) {
        status = {CodecOutcome::NotAPicture, "Error, " + path + " is not a valid .GIF file"};
        return nullptr;
    }
    if (std::memcmp(magic + 3, "87a", 3) != 0 && std::memcmp(magic + 3, "89a", 3) != 0) {
        status = {CodecOutcome::Unsupported, "Error, Bad GIF Version number"};
        return nullptr;
    }

    // The logical screen: its size and background are not used; the flags
    // give the global table, the aspect byte only a warning.
    std::uint8_t screen[7];
    if (file.Read(screen, 7) < 7) {
        status = {CodecOutcome::Truncated, "Error, failed to GIF read screen descriptor.\nGiving up"};
        return nullptr;
    }
    const int screenFlags = screen[4];
    const std::uint8_t aspect = screen[6];
    GifGlobalColors fresh;
    GifGlobalColors& global = kept_ != nullptr ? *kept_ : fresh;
    if ((screenFlags & 0x80) && !ReadColorMap(file, 2 << (screenFlags & 7), global)) {
        status = {CodecOutcome::Truncated, "Error reading GIF colormap"};
        return nullptr;
    }
    if (aspect != 0 && aspect != 49)
        status = {CodecOutcome::Tolerated, "Non-square pixels in GIF image.\nIgnoring that fact..."};

    for (;;) {
        const int c = file.Get();
        if (c < 0) {
            status = {CodecOutcome::Truncated, "Unexpected EOF in GIF.\nGiving up"};
            return nullptr;
        }
        if (c == ',') break;
        if (c == '!') {
            if (file.Get() < 0) { // the extension's label
                status = {CodecOutcome::Truncated, "Error on extension read.\nGiving up"};
                return nullptr;
            }
            SkipExtension(file);
        }
    }

    std::uint8_t bytes[9];
    if (file.Read(bytes, 9) < 9) {
        status = {CodecOutcome::Truncated, "Error on dimension read\nGiving up"};
        return nullptr;
    }
    ImageDescriptor image;
    image.width = Little16(bytes + 4);
    image.height = Little16(bytes + 6);
    image.hasLocalTable = (bytes[8] & 0x80) != 0;
    image.interlaced = (bytes[8] & 0x40) != 0;
    image.localTableSize = 1 << ((bytes[8] & 7) + 1);

    if (!PixelCountAllowed(image.width, image.height)) {
        status = {CodecOutcome::TooLarge, "GIF image too large.\nGiving up"};
        return nullptr;
    }
    PixelBlock block = AllocatePixels(image.width, image.height);
    if (!block) {
        status = {CodecOutcome::OutOfMemory, "Out of Memory in GIFRead"};
        return nullptr;
    }

    ImageResult result;
    if (image.hasLocalTable) {
        GifGlobalColors localTable;
        if (!ReadColorMap(file, image.localTableSize, localTable)) {
            status = {CodecOutcome::Truncated, "Error reading GIF colormap\nGiving up"};
            return nullptr;
        }
        result = ReadImage(file, block.get(), image.width, image.height, MakeLookup(localTable, order),
                           image.interlaced, order);
        if (result == ImageResult::NoCodeSize)
            status = {CodecOutcome::Truncated, "Error reading GIF file\nLocalColorMap\nGiving up"};
    } else {
        result = ReadImage(file, block.get(), image.width, image.height, MakeLookup(global, order),
                           image.interlaced, order);
        if (result == ImageResult::NoCodeSize)
            status = {CodecOutcome::Truncated, "Error reading GIF file\nGIFScreen Colormap\nGiving up"};
    }
    if (result == ImageResult::BadCodeSize)
        status = {CodecOutcome::Corrupt, "Error, LZW code size above 11 in GIF.\nGiving up"};
    if (result != ImageResult::Decoded) return nullptr;

    width = image.width;
    height = image.height;
    return block;
}

PictureRead GifDecoder::GIFRead(const std::string& path, const ReadRequest& request) {
    RgbImage image;
    CodecStatus status;
    image.pixels = Decode(path, image.width, image.height, request.order, status);
    return SettledRead(std::move(image), std::move(status));
}

} // namespace velmora

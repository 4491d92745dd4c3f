#include "codecs/GifDecoder.h"

#include "codecs/InputFile.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace velmora {

namespace {

// One colour table: entry i is (red[i], green[i], blue[i]).
struct ColorTable {
    std::uint8_t red[256];
    std::uint8_t green[256];
    std::uint8_t blue[256];
};

constexpr int kMaxCodes = 4096;
constexpr int kStackSize = 8192;
constexpr int kBitBufferSize = 280;
// Codes may be at most 12 bits wide, so the minimum code size is at most 11.
constexpr int kMaxMinimumCodeSize = 11;

// What the decoder keeps between reads. The reader serves one read at a
// time; the global colour table keeps what the last read put there, and
// every read starts the LZW and bit-reader state afresh.
struct GifModuleState {
    std::uint16_t screenWidth = 0;
    std::uint16_t screenHeight = 0;
    int globalTableSize = 0;
    std::uint8_t background = 0;
    std::uint8_t aspect = 0;
    ColorTable globalTable{};
    // How many leading entries of globalTable the last global-table read
    // stored; the other slots hold no colour of a file.
    int globalTableEntries = 0;
    bool zeroBlock = false;
    std::uint8_t extensionBuffer[256]{};

    // LZW decoder.
    int setCodeSize = 0;
    int codeSize = 0;
    int clearCode = 0;
    int endCode = 0;
    int maxCode = 0;
    int maxCodeSize = 0;
    int firstCode = 0;
    int oldCode = 0;
    bool freshStart = false;
    std::uint16_t prefix[kMaxCodes]{};
    std::uint8_t suffix[kMaxCodes]{};
    std::uint8_t stack[kStackSize]{};
    int stackTop = 0;

    // Bit reader over the image data sub-blocks.
    std::uint8_t bits[kBitBufferSize]{};
    int curbit = 0;
    int lastbit = 0;
    int lastByte = 2;
    bool done = false;
};

GifModuleState g_gif;

// Result of LzwNext when the decoded string waits on the stack.
constexpr int kStringOnStack = 0x10000;

bool ReadColorMap(InputFile& file, int count, ColorTable& table, int& stored) {
    stored = 0;
    std::uint8_t rgb[3];
    for (int i = 0; i < count; ++i) {
        if (file.Read(rgb, 3) < 3) return false;
        table.red[i] = rgb[0];
        table.green[i] = rgb[1];
        table.blue[i] = rgb[2];
        stored = i + 1;
    }
    return true;
}

// Reads one data sub-block into `buffer`; returns its length (0 to 255), or
// -1 when it cannot be read. Bytes of a sub-block cut short still land in
// the buffer.
int GetDataBlock(InputFile& file, std::uint8_t* buffer, int& received) {
    received = 0;
    const int count = file.Get();
    if (count < 0) return -1;
    g_gif.zeroBlock = count == 0;
    if (count == 0) return 0;
    received = static_cast<int>(file.Read(buffer, static_cast<std::size_t>(count)));
    return received == count ? count : -1;
}

// Extensions (graphic control, plain text, comment, application, unknown)
// do not change the decoded pixels: their sub-blocks are skipped.
void DoExtension(InputFile& file, int /*label*/) {
    int received = 0;
    while (GetDataBlock(file, g_gif.extensionBuffer, received) > 0) {
    }
}

void InitGetCode() {
    g_gif.curbit = 0;
    g_gif.lastbit = 0;
    g_gif.lastByte = 2;
    g_gif.done = false;
}

// Loads the next sub-block behind the last two bytes of the previous one, so
// that a code may straddle sub-blocks. The few bytes past the data received
// are zeroed, so that a code cut off by the end of the data is completed with
// zero bits rather than with whatever an earlier sub-block (or an earlier
// read) left in the buffer.
void LoadNextBlock(InputFile& file) {
    GifModuleState& s = g_gif;
    s.bits[0] = s.bits[s.lastByte - 2];
    s.bits[1] = s.bits[s.lastByte - 1];
    int received = 0;
    int count = GetDataBlock(file, s.bits + 2, received);
    if (count <= 0) {
        s.done = true;
        count = 0;
    }
    std::memset(s.bits + 2 + received, 0, 4);
    s.lastByte = 2 + count;
    s.curbit = (s.curbit - s.lastbit) + 16;
    s.lastbit = (2 + count) * 8;
}

// The next code of `size` bits, least significant bit first; 0 once the data
// has run out with no bits left over, -1 when a few were left over.
inline int GetCode(InputFile& file, int size) {
    GifModuleState& s = g_gif;
    if (s.curbit + size >= s.lastbit) {
        if (s.done) return s.curbit >= s.lastbit ? 0 : -1;
        // Short sub-blocks may need more than one load to complete a code.
        do {
            LoadNextBlock(file);
        } while (!s.done && s.curbit + size > s.lastbit);
    }
    const int byte = s.curbit >> 3;
    const std::uint32_t window = static_cast<std::uint32_t>(s.bits[byte]) |
                                 (static_cast<std::uint32_t>(s.bits[byte + 1]) << 8) |
                                 (static_cast<std::uint32_t>(s.bits[byte + 2]) << 16);
    const int code = static_cast<int>((window >> (s.curbit & 7)) & ((1u << size) - 1));
    s.curbit += size;
    return code;
}

void ResetTables() {
    GifModuleState& s = g_gif;
    for (int i = 0; i < s.clearCode; ++i) {
        s.prefix[i] = 0;
        s.suffix[i] = static_cast<std::uint8_t>(i);
    }
    std::fill(s.prefix + s.clearCode, s.prefix + kMaxCodes, std::uint16_t{0});
    std::fill(s.suffix + s.clearCode, s.suffix + kMaxCodes, std::uint8_t{0});
    s.codeSize = s.setCodeSize + 1;
    s.maxCodeSize = 2 * s.clearCode;
    s.maxCode = s.clearCode + 2;
    s.stackTop = 0;
}

void InitLzw(int inputCodeSize) {
    GifModuleState& s = g_gif;
    s.setCodeSize = inputCodeSize;
    s.clearCode = 1 << inputCodeSize;
    s.endCode = s.clearCode + 1;
    InitGetCode();
    s.freshStart = true;
    ResetTables();
}

inline bool Push(int byte) {
    GifModuleState& s = g_gif;
    if (s.stackTop >= kStackSize) return false;
    s.stack[s.stackTop++] = static_cast<std::uint8_t>(byte);
    return true;
}

// Decodes the next code. Returns a negative value at the end of the data or
// on a corrupt table; the code itself for the first code after a start or a
// clear code; otherwise kStringOnStack with the code's string on the stack,
// last byte at the bottom.
inline int LzwNext(InputFile& file) {
    GifModuleState& s = g_gif;
    if (s.freshStart) {
        s.freshStart = false;
        int code;
        do {
            code = GetCode(file, s.codeSize);
        } while (code == s.clearCode);
        s.firstCode = code;
        s.oldCode = code;
        return code;
    }
    int code = GetCode(file, s.codeSize);
    if (code < 0) return code;
    if (code == s.clearCode) {
        ResetTables();
        code = GetCode(file, s.codeSize);
        s.firstCode = code;
        s.oldCode = code;
        return code;
    }
    if (code == s.endCode) return -2;

    const int incode = code;
    if (code >= s.maxCode) {
        // Not yet in the table: the previous string plus its own first byte.
        if (!Push(s.firstCode)) return -1;
        code = s.oldCode;
    }
    while (code >= s.clearCode) {
        if (!Push(s.suffix[code])) return -1;
        if (code == s.prefix[code]) return -1;
        code = s.prefix[code];
    }
    s.firstCode = s.suffix[code];
    if (!Push(s.firstCode)) return -1;

    if (s.maxCode < kMaxCodes) {
        s.prefix[s.maxCode] = static_cast<std::uint16_t>(s.oldCode);
        s.suffix[s.maxCode] = static_cast<std::uint8_t>(s.firstCode);
        ++s.maxCode;
        if (s.maxCode >= s.maxCodeSize && s.maxCodeSize < kMaxCodes) {
            s.maxCodeSize *= 2;
            ++s.codeSize;
        }
    }
    s.oldCode = incode;
    return kStringOnStack;
}

// Colours of one table as 4-byte entries (red, green, blue, unused). Indexes
// beyond the entries the file supplied get black.
using ColorLookup = std::array<std::uint8_t, 256 * 4>;

ColorLookup MakeLookup(const ColorTable& table, int entries) {
    ColorLookup lookup{};
    for (int i = 0; i < entries && i < 256; ++i) {
        lookup[i * 4] = table.red[i];
        lookup[i * 4 + 1] = table.green[i];
        lookup[i * 4 + 2] = table.blue[i];
    }
    return lookup;
}

// Walks the pixels of the image in storage order, interlaced or not.
class PixelCursor {
public:
    PixelCursor(std::uint8_t* block, std::size_t width, std::size_t height, bool interlaced)
        : block_(block), width_(width), height_(height), interlaced_(interlaced) {}

    bool Finished() const { return finished_; }

    // Stores the colours of the `count` indexes below `stackTop`, the top one
    // first, until the string or the picture ends.
    void PutFromStack(const std::uint8_t* stackTop, std::size_t count, const ColorLookup& lookup) {
        while (count > 0 && !finished_) {
            const std::size_t take = std::min(count, width_ - column_);
            std::uint8_t* out = block_ + (row_ * width_ + column_) * 3;
            for (std::size_t i = 0; i < take; ++i, out += 3) {
                std::memcpy(out, &lookup[static_cast<std::size_t>(*--stackTop) * 4], 3);
            }
            count -= take;
            Advance(take);
        }
    }

    void PutOne(int index, const ColorLookup& lookup) {
        std::uint8_t* out = block_ + (row_ * width_ + column_) * 3;
        if (index < 256) {
            std::memcpy(out, &lookup[static_cast<std::size_t>(index) * 4], 3);
        } else {
            // Beyond the table's 256 slots (a first code that is no literal).
            out[0] = out[1] = out[2] = 0;
        }
        Advance(1);
    }

    // Pixels the image data never reached are painted black.
    void ClearRest() {
        while (!finished_) {
            std::memset(block_ + (row_ * width_ + column_) * 3, 0, (width_ - column_) * 3);
            Advance(width_ - column_);
        }
    }

private:
    void Advance(std::size_t pixels) {
        column_ += pixels;
        if (column_ < width_) return;
        column_ = 0;
        if (!interlaced_) {
            ++row_;
        } else {
            static constexpr std::size_t kStep[4] = {8, 8, 4, 2};
            static constexpr std::size_t kFirstRow[4] = {0, 4, 2, 1};
            row_ += kStep[pass_];
            while (row_ >= height_) {
                if (++pass_ > 3) {
                    finished_ = true;
                    return;
                }
                row_ = kFirstRow[pass_];
            }
        }
        if (row_ >= height_) finished_ = true;
    }

    std::uint8_t* block_;
    std::size_t width_;
    std::size_t height_;
    bool interlaced_;
    std::size_t column_ = 0;
    std::size_t row_ = 0;
    int pass_ = 0;
    bool finished_ = false;
};

enum class ImageResult { Decoded, NoCodeSize, BadCodeSize };

ImageResult ReadImage(InputFile& file, std::uint8_t* block, int width, int height,
                      const ColorLookup& lookup, bool interlaced) {
    const int inputCodeSize = file.Get();
    if (inputCodeSize < 0) return ImageResult::NoCodeSize;
    if (inputCodeSize > kMaxMinimumCodeSize) return ImageResult::BadCodeSize;
    InitLzw(inputCodeSize);
    if (width == 0 || height == 0) return ImageResult::Decoded;

    PixelCursor cursor(block, static_cast<std::size_t>(width), static_cast<std::size_t>(height),
                       interlaced);
    while (!cursor.Finished()) {
        const int value = LzwNext(file);
        if (value < 0) break;
        if (value == kStringOnStack) {
            cursor.PutFromStack(g_gif.stack + g_gif.stackTop, static_cast<std::size_t>(g_gif.stackTop),
                                lookup);
            g_gif.stackTop = 0;
        } else {
            cursor.PutOne(value, lookup);
        }
    }
    cursor.ClearRest();
    return ImageResult::Decoded;
}

std::uint16_t Little16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

} // namespace

PixelBlock GifDecoder::GIFRead(const std::string& path, std::int32_t& width, std::int32_t& height) {
    if (path.empty()) {
        status = "No Name Given";
        return nullptr;
    }
    InputFile file(path);
    if (!file.IsOpen()) {
        status = "Cant open GIF :\n" + path;
        return nullptr;
    }

    std::uint8_t magic[6];
    if (file.Read(magic, 6) < 6) {
        status = "Error reading GIF Magic #\n" + path;
        return nullptr;
    }
    if (std::memcmp(magic, "GIF", 3) != 0) {
        status = "Error, " + path + " is not a valid .GIF file";
        return nullptr;
    }
    if (std::memcmp(magic + 3, "87a", 3) != 0 && std::memcmp(magic + 3, "89a", 3) != 0) {
        status = "Error, Bad GIF Version number";
        return nullptr;
    }

    std::uint8_t screen[7];
    if (file.Read(screen, 7) < 7) {
        status = "Error, failed to GIF read screen descriptor.\nGiving up";
        return nullptr;
    }
    GifModuleState& s = g_gif;
    s.screenWidth = Little16(screen);
    s.screenHeight = Little16(screen + 2);
    const int screenFlags = screen[4];
    s.background = screen[5];
    s.aspect = screen[6];
    s.globalTableSize = 2 << (screenFlags & 7);
    if (screenFlags & 0x80) {
        const bool complete = ReadColorMap(file, s.globalTableSize, s.globalTable, s.globalTableEntries);
        if (!complete) {
            status = "Error reading GIF colormap";
            return nullptr;
        }
    }
    if (s.aspect != 0 && s.aspect != 49) status = "Non-square pixels in GIF image.\nIgnoring that fact...";

    for (;;) {
        const int c = file.Get();
        if (c < 0) {
            status = "Unexpected EOF in GIF.\nGiving up";
            return nullptr;
        }
        if (c == '!') {
            const int label = file.Get();
            if (label < 0) {
                status = "Error on extension read.\nGiving up";
                return nullptr;
            }
            DoExtension(file, label);
        } else if (c == ',') {
            break;
        }
    }

    std::uint8_t descriptor[9];
    if (file.Read(descriptor, 9) < 9) {
        status = "Error on dimension read\nGiving up";
        return nullptr;
    }
    const int imageWidth = Little16(descriptor + 4);
    const int imageHeight = Little16(descriptor + 6);
    const int imageFlags = descriptor[8];
    const bool hasLocalTable = (imageFlags & 0x80) != 0;
    const bool interlaced = (imageFlags & 0x40) != 0;
    const int localTableSize = 1 << ((imageFlags & 7) + 1);

    if (!PixelCountAllowed(imageWidth, imageHeight)) {
        status = "GIF image too large.\nGiving up";
        return nullptr;
    }
    PixelBlock block = AllocatePixels(imageWidth, imageHeight);
    if (!block) {
        status = "Out of Memory in GIFRead";
        return nullptr;
    }

    ImageResult result;
    if (hasLocalTable) {
        ColorTable localTable{};
        int entries = 0;
        if (!ReadColorMap(file, localTableSize, localTable, entries)) {
            status = "Error reading GIF colormap\nGiving up";
            return nullptr;
        }
        result = ReadImage(file, block.get(), imageWidth, imageHeight, MakeLookup(localTable, entries),
                           interlaced);
        if (result == ImageResult::NoCodeSize) status = "Error reading GIF file\nLocalColorMap\nGiving up";
    } else {
        result = ReadImage(file, block.get(), imageWidth, imageHeight,
                           MakeLookup(s.globalTable, s.globalTableEntries), interlaced);
        if (result == ImageResult::NoCodeSize) {
            status = "Error reading GIF file\nGIFScreen Colormap\nGiving up";
        }
    }
    if (result == ImageResult::BadCodeSize) status = "Error, LZW code size above 11 in GIF.\nGiving up";
    if (result != ImageResult::Decoded) return nullptr;

    width = imageWidth;
    height = imageHeight;
    return block;
}

} // namespace velmora

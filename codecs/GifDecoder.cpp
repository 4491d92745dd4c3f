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
constexpr std::size_t kCachedPixels = 5;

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
    std::uint16_t length[kMaxCodes]{};
    // For codes with a known length: the first byte of the string and the
    // colours of its first kCachedPixels pixels, so that short strings are
    // written with one fixed-size copy.
    std::uint8_t firstByte[kMaxCodes]{};
    std::uint8_t cachedColours[kMaxCodes][16]{};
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
    while (GetDataBlock(file, g_gif.extensionBuffer, received) > 0) {}
}

// Where the bit reader stands: passed by value so that the decoding loop
// keeps it in registers.
struct BitPosition {
    int curbit;
    int lastbit;
};

// Loads the next sub-block behind the last two bytes of the previous one, so
// that a code may straddle sub-blocks; goes on loading while `size` bits are
// still not there (sub-blocks of one byte hold less than a 12-bit code). The
// few bytes past the data received are zeroed, so that a code cut off by the
// end of the data is completed with zero bits rather than with whatever an
// earlier sub-block (or an earlier read) left in the buffer.
BitPosition LoadBits(InputFile& file, BitPosition at, int size) {
    GifModuleState& s = g_gif;
    do {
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
        at.curbit = (at.curbit - at.lastbit) + 16;
        at.lastbit = (2 + count) * 8;
    } while (!s.done && at.curbit + size > at.lastbit);
    return at;
}

// Table entries below the clear code are the literals; the others start
// empty. `length` is the number of bytes a code's string has when its prefix
// chain was built from entries already defined, and 0 when it was not (such
// strings are decoded the slow way, exactly as the chain says).
void ResetTables() {
    GifModuleState& s = g_gif;
    for (int i = 0; i < s.clearCode; ++i) {
        s.prefix[i] = 0;
        s.suffix[i] = static_cast<std::uint8_t>(i);
        s.length[i] = 1;
    }
    std::fill(s.prefix + s.clearCode, s.prefix + kMaxCodes, std::uint16_t{0});
    std::fill(s.suffix + s.clearCode, s.suffix + kMaxCodes, std::uint8_t{0});
    std::fill(s.length + s.clearCode, s.length + kMaxCodes, std::uint16_t{0});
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
    s.curbit = 0;
    s.lastbit = 0;
    s.lastByte = 2;
    s.done = false;
    s.freshStart = true;
    ResetTables();
}

// Colours of one table as 4-byte entries (red, green, blue, unused), plus a
// black entry at 256 for values that select no slot. Indexes beyond the
// entries the file supplied get black too.
using ColorLookup = std::array<std::uint8_t, 257 * 4>;
constexpr std::size_t kNoSlot = 256;

ColorLookup MakeLookup(const ColorTable& table, int entries) {
    ColorLookup lookup{};
    for (int i = 0; i < entries && i < 256; ++i) {
        lookup[i * 4] = table.red[i];
        lookup[i * 4 + 1] = table.green[i];
        lookup[i * 4 + 2] = table.blue[i];
    }
    return lookup;
}

inline void PutColour(std::uint8_t* out, const std::uint8_t* colours, std::size_t index) {
    std::memcpy(out, colours + index * 4, 3);
}

// Decodes the image data into `block` (width x height, both above 0). The
// codes come from the bit reader, the strings from the prefix and suffix
// tables. A string that fits in the current row is written straight to its
// pixels, last byte first; any other goes through the stack. Pixels the data
// never reaches are painted black.
void DecodeImage(InputFile& file, std::uint8_t* block, std::size_t width, std::size_t height, bool interlaced,
                 const ColorLookup& lookup) {
    GifModuleState& s = g_gif;
    std::uint16_t* const prefix = s.prefix;
    std::uint8_t* const suffix = s.suffix;
    std::uint16_t* const length = s.length;
    std::uint8_t* const stack = s.stack;
    const std::uint8_t* const colours = lookup.data();
    const int clearCode = s.clearCode;
    const int endCode = s.endCode;
    int codeSize = s.codeSize;
    int maxCode = s.maxCode;
    int maxCodeSize = s.maxCodeSize;
    BitPosition at{s.curbit, s.lastbit};
    std::uint8_t* const firstByte = s.firstByte;
    auto* const cached = s.cachedColours;
    for (int literal = 0; literal < clearCode; ++literal) {
        firstByte[literal] = static_cast<std::uint8_t>(literal);
        PutColour(cached[literal], colours, static_cast<std::size_t>(literal & 0xFF));
    }
    const std::size_t rowBytes = width * 3;

    auto nextCode = [&]() -> int {
        if (at.curbit + codeSize >= at.lastbit) {
            if (s.done) return at.curbit >= at.lastbit ? 0 : -1;
            at = LoadBits(file, at, codeSize);
        }
        const std::uint8_t* p = s.bits + (at.curbit >> 3);
        const std::uint32_t window = static_cast<std::uint32_t>(p[0]) |
                                     (static_cast<std::uint32_t>(p[1]) << 8) |
                                     (static_cast<std::uint32_t>(p[2]) << 16);
        const int code = static_cast<int>((window >> (at.curbit & 7)) & ((1u << codeSize) - 1));
        at.curbit += codeSize;
        return code;
    };

    // The pixel being written: rows in storage order, interlaced or not.
    std::size_t column = 0;
    std::size_t row = 0;
    int pass = 0;
    bool finished = false;
    std::uint8_t* rowStart = block;
    auto nextRow = [&]() {
        static constexpr std::size_t kStep[4] = {8, 8, 4, 2};
        static constexpr std::size_t kFirstRow[4] = {0, 4, 2, 1};
        column = 0;
        if (!interlaced) {
            ++row;
        } else {
            row += kStep[pass];
            while (row >= height) {
                if (++pass > 3) {
                    finished = true;
                    return;
                }
                row = kFirstRow[pass];
            }
        }
        if (row >= height) {
            finished = true;
            return;
        }
        rowStart = block + row * width * 3;
    };
    auto putValue = [&](std::size_t value) {
        PutColour(rowStart + column * 3, colours, value < 256 ? value : kNoSlot);
        if (++column == width) nextRow();
    };

    // The first code (after any clear codes) is a pixel value of its own.
    int code;
    do {
        code = nextCode();
    } while (code == clearCode);
    int firstCode = code;
    int oldCode = code;
    if (code >= 0) putValue(static_cast<std::size_t>(code));

    while (code >= 0 && !finished) {
        code = nextCode();
        if (code < 0) break;
        if (code == clearCode) {
            s.maxCode = maxCode;
            ResetTables();
            codeSize = s.codeSize;
            maxCode = s.maxCode;
            maxCodeSize = s.maxCodeSize;
            code = nextCode();
            firstCode = code;
            oldCode = code;
            if (code >= 0) putValue(static_cast<std::size_t>(code));
            continue;
        }
        if (code == endCode) break;

        const int incode = code;
        int walk = code;
        int extra = -1; // for a code not yet in the table: the previous string's first byte
        std::size_t stringLength = length[code];
        if (code >= maxCode) {
            walk = oldCode;
            extra = firstCode & 0xFF;
            stringLength = length[oldCode] != 0 ? length[oldCode] + 1u : 0u;
        }
        if (stringLength != 0 && stringLength <= kCachedPixels && column * 3 + 16 <= rowBytes) {
            // Short string with room to spare in the row: one 16-byte copy of
            // its colours (the bytes past its end are overwritten later).
            std::uint8_t* out = rowStart + column * 3;
            std::memcpy(out, cached[walk], 16);
            if (extra >= 0) PutColour(out + (stringLength - 1) * 3, colours, static_cast<std::size_t>(extra));
            firstCode = firstByte[walk];
            column += stringLength;
        } else if (stringLength != 0 && stringLength <= width - column) {
            std::uint8_t* out = rowStart + (column + stringLength - 1) * 3;
            if (extra >= 0) {
                PutColour(out, colours, static_cast<std::size_t>(extra));
                out -= 3;
            }
            while (walk >= clearCode) {
                PutColour(out, colours, suffix[walk]);
                out -= 3;
                walk = prefix[walk];
            }
            firstCode = suffix[walk];
            PutColour(out, colours, static_cast<std::size_t>(firstCode));
            column += stringLength;
            if (column == width) nextRow();
        } else {
            // The chain walk onto the stack; a corrupt table (an entry that
            // is its own prefix, or a string longer than the stack) ends the
            // decoding.
            int top = 0;
            if (extra >= 0) stack[top++] = static_cast<std::uint8_t>(extra);
            bool corrupt = false;
            while (walk >= clearCode) {
                if (top >= kStackSize || walk == prefix[walk]) {
                    corrupt = true;
                    break;
                }
                stack[top++] = suffix[walk];
                walk = prefix[walk];
            }
            if (corrupt || top >= kStackSize) break;
            firstCode = suffix[walk];
            stack[top++] = static_cast<std::uint8_t>(firstCode);
            while (top > 0 && !finished) putValue(stack[--top]);
        }

        if (maxCode < kMaxCodes) {
            prefix[maxCode] = static_cast<std::uint16_t>(oldCode);
            suffix[maxCode] = static_cast<std::uint8_t>(firstCode);
            const std::size_t oldLength = oldCode < maxCode ? length[oldCode] : 0;
            length[maxCode] = static_cast<std::uint16_t>(oldLength != 0 ? oldLength + 1 : 0);
            if (oldLength != 0) {
                firstByte[maxCode] = firstByte[oldCode];
                std::memcpy(cached[maxCode], cached[oldCode], 16);
                if (oldLength < kCachedPixels) {
                    PutColour(cached[maxCode] + oldLength * 3, colours, static_cast<std::size_t>(firstCode));
                }
            }
            ++maxCode;
            if (maxCode >= maxCodeSize && maxCodeSize < kMaxCodes) {
                maxCodeSize *= 2;
                ++codeSize;
            }
        }
        oldCode = incode;
    }

    s.curbit = at.curbit;
    s.lastbit = at.lastbit;
    s.codeSize = codeSize;
    s.maxCode = maxCode;
    s.maxCodeSize = maxCodeSize;
    s.firstCode = firstCode;
    s.oldCode = oldCode;
    s.freshStart = false;

    while (!finished) {
        std::memset(rowStart + column * 3, 0, (width - column) * 3);
        nextRow();
    }
}

enum class ImageResult { Decoded, NoCodeSize, BadCodeSize };

ImageResult ReadImage(InputFile& file, std::uint8_t* block, int width, int height, const ColorLookup& lookup,
                      bool interlaced) {
    const int inputCodeSize = file.Get();
    if (inputCodeSize < 0) return ImageResult::NoCodeSize;
    if (inputCodeSize > kMaxMinimumCodeSize) return ImageResult::BadCodeSize;
    InitLzw(inputCodeSize);
    if (width > 0 && height > 0) {
        DecodeImage(file, block, static_cast<std::size_t>(width), static_cast<std::size_t>(height),
                    interlaced, lookup);
    }
    return ImageResult::Decoded;
}

std::uint16_t Little16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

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

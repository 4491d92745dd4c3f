#include "codecs/BmpHeader.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace velmora {

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr std::uint32_t kCoreHeaderBytes = 12;    // OS/2 1.x
constexpr std::uint32_t kInfoHeaderBytes = 40;    // the first Windows header
constexpr std::uint32_t kLargestInfoHeader = 124; // the last Windows header; longer ones are skipped past
// Palettes longer than this are refused instead of trusted with a large
// allocation; an 8-bit picture can only use the first 256 entries anyway.
constexpr std::uint64_t kMaxPaletteEntries = 65536;

// Windows compression values that describe a layout rather than a coding.
constexpr std::uint32_t kBitFields = 3;
constexpr std::uint32_t kAlphaBitFields = 6;

enum class InfoKind { Core, Os2, Windows, Unknown };

InfoKind KindOf(std::uint32_t infoSize) {
    if (infoSize == kCoreHeaderBytes) return InfoKind::Core;
    // OS/2 2.x headers are 16 to 64 bytes long (trailing fields may be left
    // out); the Windows headers that fall inside that range are 40, 52, 56.
    if (infoSize >= 16 && infoSize <= 64 && infoSize != 40 && infoSize != 52 && infoSize != 56)
        return InfoKind::Os2;
    if (infoSize >= kInfoHeaderBytes) return InfoKind::Windows;
    return InfoKind::Unknown;
}

std::uint32_t Little(const std::uint8_t* p, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

// Where the header fields that arrived whole end, counted from the start
// of the file: a read cut short counts only those.
std::int64_t WholeFieldsEnd(std::size_t got, std::uint32_t infoSize, InfoKind kind) {
    static constexpr std::int64_t kCommonEnds[] = {1, 2, 6, 8, 10, 14, 18};
    static constexpr std::int64_t kCoreEnds[] = {20, 22, 24, 26};
    static constexpr std::int64_t kInfoEnds[] = {22, 26, 28, 30, 34, 38, 42, 46, 50, 54};
    const std::int64_t have = static_cast<std::int64_t>(got);
    const std::int64_t headerEnd = kFileHeaderBytes + static_cast<std::int64_t>(infoSize);
    std::int64_t whole = 0;
    auto take = [&](std::int64_t end) {
        if (end <= have) whole = std::max(whole, end);
    };
    for (std::int64_t end : kCommonEnds) take(end);
    if (kind == InfoKind::Core) {
        for (std::int64_t end : kCoreEnds) take(end);
    } else if (kind != InfoKind::Unknown) {
        for (std::int64_t end : kInfoEnds) take(std::min(end, headerEnd));
        // Fields past the first 40 bytes of the info header are 4 bytes each.
        if (have > 54 && headerEnd > 54) take(std::min(headerEnd, 54 + (have - 54) / 4 * 4));
    }
    return whole;
}

// A channel mask must be one run of bits inside the pixel.
bool MakeChannel(std::uint32_t mask, int bitCount, BmpChannel& channel) {
    if (bitCount < 32 && (mask >> bitCount) != 0) return false;
    channel = {};
    if (mask == 0) return true; // the channel is always 0
    const int shift = std::countr_zero(mask);
    const std::uint32_t run = mask >> shift;
    if ((run & (run + 1)) != 0) return false;
    channel = {mask, shift, std::popcount(mask)};
    return true;
}

bool UsesMasks(InfoKind kind, std::uint32_t compression) {
    return kind == InfoKind::Windows && (compression == kBitFields || compression == kAlphaBitFields);
}

bool IsCompressed(InfoKind kind, std::uint32_t compression) {
    if (kind == InfoKind::Windows) return compression != 0 && !UsesMasks(kind, compression);
    return compression != 0; // OS/2 2.x: 1 to 4 are run-length and Huffman codings
}

} // namespace

CodecStatus ReadBmpHeader(InputFile& file, BmpHeader& header, std::int64_t& bytesRead) {
    // The file header, the info header (as far as it is kept) and the masks
    // that may follow a 40-byte info header.
    std::uint8_t raw[kFileHeaderBytes + kLargestInfoHeader] = {};
    std::size_t got = file.Read(raw, kFileHeaderBytes + 4);
    if (got < 2) {
        bytesRead = static_cast<std::int64_t>(got);
        return {CodecOutcome::Truncated, "Read Error!"};
    }
    if (raw[0] != 'B' || raw[1] != 'M') {
        bytesRead = 2;
        return {CodecOutcome::NotAPicture, "Not a valid BMP File"};
    }
    const std::uint32_t infoSize = Little(raw + 14, 4);
    const InfoKind kind = KindOf(infoSize);
    if (got < kFileHeaderBytes + 4) {
        bytesRead = WholeFieldsEnd(got, infoSize, kind);
        return {CodecOutcome::Truncated, "Read Error!"};
    }
    if (kind == InfoKind::Unknown) {
        bytesRead = got;
        return {CodecOutcome::NotAPicture, "Not a valid BMP File"};
    }
    const std::size_t kept = std::min(infoSize, kLargestInfoHeader);
    got += file.Read(raw + got, kFileHeaderBytes + kept - got);
    if (got < kFileHeaderBytes + kept) {
        bytesRead = WholeFieldsEnd(got, infoSize, kind);
        return {CodecOutcome::Truncated, "Read Error!"};
    }
    bytesRead = static_cast<std::int64_t>(got);
    if (infoSize > kLargestInfoHeader) {
        const std::uint64_t rest = infoSize - kLargestInfoHeader;
        const std::uint64_t skipped = file.Skip(rest);
        bytesRead += static_cast<std::int64_t>(skipped);
        if (skipped < rest) return {CodecOutcome::Truncated, "Read Error!"};
    }

    header.offBits = Little(raw + 10, 4);
    if (kind == InfoKind::Core) {
        header.width = static_cast<std::int32_t>(Little(raw + 18, 2));
        header.height = Little(raw + 20, 2);
        header.bitCount = static_cast<int>(Little(raw + 24, 2));
        header.paletteEntryBytes = 3;
    } else {
        header.width = static_cast<std::int32_t>(Little(raw + 18, 4));
        const std::int32_t height = static_cast<std::int32_t>(Little(raw + 22, 4));
        header.topDown = height < 0;
        header.height = header.topDown ? -static_cast<std::int64_t>(height) : height;
        header.bitCount = static_cast<int>(Little(raw + 28, 2));
        header.compression = Little(raw + 30, 4);
    }
    if (IsCompressed(kind, header.compression))
        return {CodecOutcome::Unsupported, "This is a compressed file."};

    const int bits = header.bitCount;
    const bool indexed = bits == 1 || bits == 2 || bits == 4 || bits == 8;
    const bool direct = bits == 16 || bits == 24 || bits == 32;
    const bool masked = UsesMasks(kind, header.compression);
    if (!(indexed || direct) || (masked && bits != 16 && bits != 32))
        return {CodecOutcome::Unsupported, "Unsupported bits per pixel."};

    if (indexed) {
        const std::uint32_t colorsUsed = kind == InfoKind::Core ? 0 : Little(raw + 46, 4);
        header.paletteEntries = colorsUsed != 0 ? colorsUsed : (std::uint64_t{1} << bits);
        return {};
    }

    std::uint32_t masks[3] = {};
    if (masked) {
        const std::uint8_t* maskBytes = raw + kFileHeaderBytes + kInfoHeaderBytes;
        std::uint8_t following[16];
        if (infoSize < kInfoHeaderBytes + 12) {
            // The masks follow the header (a fourth, alpha, with the alpha layout).
            const std::size_t count = header.compression == kAlphaBitFields ? 16 : 12;
            const std::size_t arrived = file.Read(following, count);
            bytesRead += static_cast<std::int64_t>(arrived / 4 * 4);
            if (arrived < count) return {CodecOutcome::Truncated, "Read Error!"};
            maskBytes = following;
        }
        for (int c = 0; c < 3; ++c) masks[c] = Little(maskBytes + 4 * c, 4);
    } else if (bits == 16) {
        masks[0] = 0x7C00; // 5-5-5, top bit unused
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    } else {
        masks[0] = 0xFF0000; // 8-8-8, top byte unused
        masks[1] = 0x00FF00;
        masks[2] = 0x0000FF;
    }
    if (bits != 24) {
        for (int c = 0; c < 3; ++c) {
            if (!MakeChannel(masks[c], bits, header.channels[c]))
                return {CodecOutcome::Unsupported, "Unsupported bits per pixel."};
        }
    }
    return {};
}

CodecStatus ReadBmpPalette(InputFile& file, const BmpHeader& header, BmpPalette& palette,
                           std::int64_t& bytesRead) {
    palette.fill(0);
    const std::uint64_t entries = header.paletteEntries;
    if (entries > kMaxPaletteEntries) return {CodecOutcome::TooLarge, "Out of memory"};
    const std::size_t entryBytes = static_cast<std::size_t>(header.paletteEntryBytes);
    const std::size_t kept = static_cast<std::size_t>(std::min<std::uint64_t>(entries, 256));
    std::uint8_t bytes[256 * 4];
    const std::size_t arrived = file.Read(bytes, kept * entryBytes);
    bytesRead += static_cast<std::int64_t>(arrived);
    if (arrived < kept * entryBytes) return {CodecOutcome::Truncated, "Read Error!"};
    for (std::size_t i = 0; i < kept; ++i) {
        const std::uint8_t* entry = bytes + i * entryBytes; // blue, green, red[, unused]
        palette[i * 4] = entry[2];
        palette[i * 4 + 1] = entry[1];
        palette[i * 4 + 2] = entry[0];
    }
    const std::uint64_t unusedBytes = (entries - kept) * entryBytes;
    const std::uint64_t skipped = file.Skip(unusedBytes);
    bytesRead += static_cast<std::int64_t>(skipped);
    if (skipped < unusedBytes) return {CodecOutcome::Truncated, "Read Error!"};
    return {};
}

} // namespace velmora

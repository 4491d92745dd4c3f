/*
 * Supplies the expected side of the picture suite tests without calling the readers under test.
 * ReadManifest lists the suite's files, each with a reference PNG or a digest of its pixels.
 * TopDownRgb turns a reader's bitmap-order pixels into top-down RGB, the layout ReadPng produces,
 * so the two can be compared byte by byte or the pixels hashed with Sha256Hex. ReadPng handles
 * only the simple PNG kinds and returns nothing for others it recognises as outside them.
 */
#include "tests/codecs/ReferencePictures.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velmora::reference {

namespace fs = std::filesystem;

namespace {

// Binary mode keeps PNG bytes from newline translation. A file that can't be opened gives an empty
// string, which ReadPng refuses by its size and ReadManifest turns into an empty list.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The caller makes sure that four bytes follow `at`. The cast matters where char is signed: a byte
// such as 0x89 would otherwise extend to 0xFFFFFF89 and overwrite the higher bytes already
// gathered.
std::uint32_t Big32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    return value;
}

} // namespace

std::optional<RgbPicture> ReadPng(const fs::path& path) {
    const std::string file = FileText(path);
    if (file.size() < 8 || file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
    RgbPicture picture;
    int depth = 0, colourType = 0;
    std::string palette, compressed;
    // An empty chunk takes 12 bytes: length, type and CRC, 4 each. While that many remain, the
    // length and type can be read; the CRC is stepped over, not checked.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = Big32(file, at);
        const std::string type = file.substr(at + 4, 4);
        const std::string data = file.substr(at + 8, length);
        if (type == "IHDR") {
            picture.width = Big32(data, 0);
            picture.height = Big32(data, 4);
            depth = static_cast<std::uint8_t>(data[8]);
            colourType = static_cast<std::uint8_t>(data[9]);
            if (data[12] != 0) return std::nullopt; // interlaced
        } else if (type == "PLTE") {
            palette = data;
        } else if (type == "IDAT") {
            // One zlib stream may be split over several IDAT chunks at any byte, so the pieces are
            // joined in file order before inflating.
            compressed += data;
        }
        at += 12 + length;
    }
    const int channels = colourType == 2 ? 3 : 1;
    // What remains is 8-bit RGB, and grey or palette pictures of up to 8 bits. Alpha types and
    // 16-bit samples have no path below.
    if ((colourType == 2 && depth != 8) || (colourType != 0 && colourType != 2 && colourType != 3) ||
        depth > 8)
        return std::nullopt;
    // Rows end on a whole byte, so the bit count is rounded up: 9 pixels of 1 bit give (9 + 7) / 8
    // = 2 bytes.
    const std::size_t stride = (std::size_t{picture.width} * channels * depth + 7) / 8;
    // The distance PNG filters look back for the "left" byte: 3 for RGB, and 1 for packed pixels,
    // where 1 * 2 / 8 would give 0 and make a byte its own neighbour.
    const std::size_t pixelBytes = std::max<std::size_t>(1, std::size_t(channels) * depth / 8);
    // Each row has a filter byte in front: a 2 x 2 RGB picture needs 2 * (6 + 1) = 14 bytes. The
    // inflated data must fill this exactly; too much makes uncompress fail, too little shows in
    // rawSize.
    Bytes raw(picture.height * (stride + 1));
    uLongf rawSize = raw.size();
    if (uncompress(raw.data(), &rawSize, reinterpret_cast<const Bytef*>(compressed.data()),
                   compressed.size()) != Z_OK ||
        rawSize != raw.size())
        return std::nullopt;

    // PNG treats the row above the first one as zeros.
    Bytes previous(stride, 0), row(stride);
    picture.rgb.reserve(std::size_t{picture.width} * picture.height * 3);
    for (std::uint32_t y = 0; y < picture.height; ++y) {
        const std::uint8_t* line = raw.data() + y * (stride + 1);
        const int filter = line[0];
        for (std::size_t x = 0; x < stride; ++x) {
            // a is the byte to the left, b the one above, c the one above left. All three are
            // already restored bytes, not filtered ones, so the bytes must be handled in order.
            const int a = x >= pixelBytes ? row[x - pixelBytes] : 0;
            const int b = previous[x];
            const int c = x >= pixelBytes ? previous[x - pixelBytes] : 0;
            int predictor = 0;
            if (filter == 1) predictor = a;
            if (filter == 2) predictor = b;
            if (filter == 3) predictor = (a + b) / 2;
            if (filter == 4) {
                // Paeth picks the neighbour closest to a + b - c, and ties go to a, then b. With a
                // = 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is chosen.
                const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
                predictor = pa <= pb && pa <= pc ? a : (pb <= pc ? b : c);
            }
            // The sum wraps modulo 256 as PNG requires: 255 + 1 is stored as 0.
            row[x] = static_cast<std::uint8_t>(line[1 + x] + predictor);
        }
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            if (colourType == 2) {
                picture.rgb.insert(picture.rgb.end(), row.begin() + x * 3, row.begin() + x * 3 + 3);
                continue;
            }
            const std::size_t bit = std::size_t{x} * depth;
            // The leftmost pixel sits in the highest bits. At 2 bits, pixel 1 of byte 0x1B is
            // (0x1B >> 4) & 3 = 1. At 8 bits the shift is 0 and the mask keeps the whole byte.
            const int value = (row[bit / 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1);
            if (colourType == 3) {
                // at() throws for an index beyond the palette instead of reading past its end.
                for (int c = 0; c < 3; ++c)
                    picture.rgb.push_back(static_cast<std::uint8_t>(palette.at(value * 3 + c)));
            } else {
                // Spreads the samples over 0 to 255: at 2 bits, 1 becomes 255 / 3 = 85. The
                // division is exact for depths 1, 2, 4 and 8.
                const auto grey = static_cast<std::uint8_t>(value * 255 / ((1 << depth) - 1));
                picture.rgb.insert(picture.rgb.end(), 3, grey);
            }
        }
        previous = row;
    }
    return picture;
}

// A text scan, not a JSON parser: an object ends at the first closing brace, so it must be flat,
// with no braces inside its strings.
std::vector<SuiteFile> ReadManifest(const fs::path& manifestPath) {
    const std::string manifest = FileText(manifestPath);
    auto valueOf = [](const std::string& object, const std::string& key) -> std::string {
        // The quotes are part of the search, so "id" can't match inside a longer key. A missing
        // key gives an empty string; the suite test takes an empty refPng as the sign to compare
        // digests.
        const std::size_t name = object.find("\"" + key + "\"");
        if (name == std::string::npos) return {};
        const std::size_t colon = object.find(':', name);
        const std::size_t start = object.find_first_not_of(" \n\t", colon + 1);
        if (object[start] == '"') return object.substr(start + 1, object.find('"', start + 1) - start - 1);
        return object.substr(start, object.find_first_of("}\n", start) - start);
    };
    std::vector<SuiteFile> files;
    for (std::size_t open = manifest.find('{'); open != std::string::npos;
         open = manifest.find('{', open + 1)) {
        const std::string object = manifest.substr(open, manifest.find('}', open) - open);
        SuiteFile file;
        file.id = valueOf(object, "id");
        file.kind = valueOf(object, "kind");
        file.expected = valueOf(object, "expected");
        file.refPng = valueOf(object, "ref_png");
        file.refRgbSha256 = valueOf(object, "ref_rgb_sha256");
        if (const std::size_t size = object.find("\"ref_size\""); size != std::string::npos) {
            // Hides the loop's `open` inside this block only, so the scan for the next object goes
            // on from the right place. Spaces in the sscanf format also match line breaks within
            // the array.
            const std::size_t open = object.find('[', size);
            std::sscanf(object.c_str() + open, "[ %u , %u ]", &file.refWidth, &file.refHeight);
        }
        if (!file.id.empty()) files.push_back(file);
    }
    return files;
}

// Gives 64 lowercase hex digits. The suite test compares them as text, so the manifest's digests
// must be lowercase too.
std::string Sha256Hex(const Bytes& bytes) {
    static constexpr std::array<std::uint32_t, 64> k = {
        0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
        0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
        0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
        0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
        0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
        0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
        0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
        0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
    std::array<std::uint32_t, 8> h = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    Bytes message = bytes;
    const std::uint64_t bits = std::uint64_t{bytes.size()} * 8;
    // Padding brings the length to a multiple of 64 with 8 bytes kept for the bit count: 3 bytes
    // get 0x80, 52 zeros and the count, 64 in all. A 56-byte message has no room left and grows to
    // 128. The count was taken before padding, as it must cover the message alone.
    message.push_back(0x80);
    while (message.size() % 64 != 56) message.push_back(0);
    for (int i = 7; i >= 0; --i) message.push_back(static_cast<std::uint8_t>(bits >> (i * 8)));
    auto rotr = [](std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); };
    for (std::size_t block = 0; block < message.size(); block += 64) {
        std::array<std::uint32_t, 64> w{};
        for (int i = 0; i < 16; ++i)
            w[i] = std::uint32_t{message[block + i * 4]} << 24 |
                   std::uint32_t{message[block + i * 4 + 1]} << 16 |
                   std::uint32_t{message[block + i * 4 + 2]} << 8 | message[block + i * 4 + 3];
        // Each word builds on words up to 16 places back, so they are filled in ascending order.
        for (int i = 16; i < 64; ++i) {
            const std::uint32_t s0 = rotr(w[i - 15], 7) ^ rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const std::uint32_t s1 = rotr(w[i - 2], 17) ^ rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::array<std::uint32_t, 8> v = h;
        for (int i = 0; i < 64; ++i) {
            const std::uint32_t s1 = rotr(v[4], 6) ^ rotr(v[4], 11) ^ rotr(v[4], 25);
            const std::uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const std::uint32_t t1 = v[7] + s1 + ch + k[i] + w[i];
            const std::uint32_t s0 = rotr(v[0], 2) ^ rotr(v[0], 13) ^ rotr(v[0], 22);
            const std::uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const std::uint32_t t2 = s0 + maj;
            // The right side is built in full before it is assigned, so each entry uses the
            // round's old values.
            v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        for (int i = 0; i < 8; ++i) h[i] += v[i];
    }
    std::string hex;
    char digits[9];
    for (std::uint32_t word : h) {
        // Leading zeros are kept so that each word gives 8 digits; the ninth char holds the
        // terminator.
        std::snprintf(digits, sizeof digits, "%08x", word);
        hex += digits;
    }
    return hex;
}

// Expects rows of exactly width * 3 bytes. For height 2, output row 0 comes from input row 1, and
// the outer bytes of each pixel trade places to turn blue, green, red into red, green, blue.
Bytes TopDownRgb(const std::uint8_t* bitmapOrder, std::int32_t width, std::int32_t height) {
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    Bytes rgb(rowBytes * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = bitmapOrder + static_cast<std::size_t>(height - 1 - y) * rowBytes;
        std::uint8_t* out = rgb.data() + static_cast<std::size_t>(y) * rowBytes;
        for (std::size_t x = 0; x < rowBytes; x += 3) {
            out[x] = in[x + 2];
            out[x + 1] = in[x + 1];
            out[x + 2] = in[x];
        }
    }
    return rgb;
}

} // namespace velmora::reference

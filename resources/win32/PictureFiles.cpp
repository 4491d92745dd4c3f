/*
 * Builds Win32 picture data in memory from RGBA pixels. For an icon file each picture is first
 * turned into its own image block; the directory is written next, as it needs the sizes of those
 * blocks, and the blocks follow in the same order. Bitmap pixels take a separate path that blends
 * the alpha away, since 24-bit rows cannot hold it.
 */
#include "resources/win32/PictureFiles.h"

namespace velmora::winres {
namespace {

// Low byte first, as the icon format requires; higher bits of the value are dropped.
void Put16(std::vector<std::uint8_t>& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Bytes of one row of the 1-bit AND mask, padded to 4 bytes.
std::size_t MaskStride(int width) { return ((static_cast<std::size_t>(width) + 31) / 32) * 4; }

// The image of one icon entry: a BITMAPINFOHEADER of twice the height (the
// colour rows and the mask rows), 32-bit colour rows bottom to top, then the
// AND mask, whose set bits mark transparent pixels.
std::vector<std::uint8_t> IconImage(const RgbaPicture& picture) {
    const int w = picture.width;
    const int h = picture.height;
    // A width of 16 gives 4 bytes a row, and 48 gives 8, since 6 bytes are padded to a multiple of
    // 4.
    const std::size_t maskStride = MaskStride(w);
    const std::size_t colourBytes = static_cast<std::size_t>(w) * h * 4;
    std::vector<std::uint8_t> image;
    Put32(image, 40);
    Put32(image, static_cast<std::uint32_t>(w));
    Put32(image, static_cast<std::uint32_t>(2 * h));
    Put16(image, 1);  // planes
    Put16(image, 32); // bits per pixel
    Put32(image, 0);  // BI_RGB
    Put32(image, static_cast<std::uint32_t>(colourBytes + maskStride * h));
    for (int i = 0; i < 4; ++i) Put32(image, 0);

    for (int row = h - 1; row >= 0; --row)
        for (int x = 0; x < w; ++x) {
            // The source runs top to bottom, so counting rows down gives the bottom-up order; the
            // bytes go from RGBA to BGRA.
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(row) * w + x) * 4];
            image.insert(image.end(), {p[2], p[1], p[0], p[3]});
        }
    for (int row = h - 1; row >= 0; --row) {
        std::vector<std::uint8_t> mask(maskStride, 0);
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1. Alpha below 128
        // counts as transparent.
        for (int x = 0; x < w; ++x)
            if (picture.rgba[(static_cast<std::size_t>(row) * w + x) * 4 + 3] < 128)
                mask[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        image.insert(image.end(), mask.begin(), mask.end());
    }
    return image;
}

} // namespace

std::vector<std::uint8_t> IconFileBytes(std::span<const RgbaPicture> pictures) {
    std::vector<std::vector<std::uint8_t>> images;
    for (const RgbaPicture& picture : pictures) {
        // One unsuitable picture rejects the whole file. An empty list passes and gives just the
        // 6-byte header with a count of 0.
        if (picture.width < 1 || picture.width > 256 || picture.height != picture.width ||
            picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4)
            return {};
        images.push_back(IconImage(picture));
    }

    std::vector<std::uint8_t> file;
    Put16(file, 0); // reserved
    Put16(file, 1); // icon
    Put16(file, static_cast<unsigned>(images.size()));
    // Image data starts after the 6-byte header and 16 bytes for each entry: with three pictures
    // at 54.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        const int size = pictures[i].width;
        // The field is one byte, so 256 does not fit, and the format uses 0 for it.
        file.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size)); // width
        file.push_back(static_cast<std::uint8_t>(size == 256 ? 0 : size)); // height
        file.push_back(0);                                                 // no palette
        file.push_back(0);                                                 // reserved
        Put16(file, 1);                                                    // planes
        Put16(file, 32);                                                   // bits per pixel
        Put32(file, static_cast<std::uint32_t>(images[i].size()));
        Put32(file, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images) file.insert(file.end(), image.begin(), image.end());
    return file;
}

std::vector<std::uint8_t> BitmapOrderPixels(const RgbaPicture& picture, Rgb background) {
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(picture.width) * picture.height * 3);
    // Adding 127 rounds to the nearest value: 200 over 100 at alpha 128 is 38427 / 255 = 150.
    // Colours must not be premultiplied, as alpha is applied here.
    auto over = [](unsigned colour, unsigned ground, unsigned alpha) {
        return static_cast<std::uint8_t>((colour * alpha + ground * (255 - alpha) + 127) / 255);
    };
    for (int row = picture.height - 1; row >= 0; --row)
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* p = &picture.rgba[(static_cast<std::size_t>(row) * picture.width + x) * 4];
            pixels.push_back(over(p[2], background.blue, p[3]));
            pixels.push_back(over(p[1], background.green, p[3]));
            pixels.push_back(over(p[0], background.red, p[3]));
        }
    return pixels;
}

} // namespace velmora::winres

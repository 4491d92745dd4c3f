// Small pictures for the layout tests, made and looked at by (x, y) from
// the top-left corner whatever order their rows are kept in.
#pragma once

#include "codecs/BmpCodec.h"
#include "codecs/PictureReader.h"
#include "layout/MonitorLayout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

namespace velmora::test {

struct Colour {
    std::uint8_t c0 = 0, c1 = 0, c2 = 0;
    bool operator==(const Colour&) const = default;
    friend void PrintTo(const Colour& c, std::ostream* out) {
        *out << "{" << int(c.c0) << ", " << int(c.c1) << ", " << int(c.c2) << "}";
    }
};

inline constexpr Colour kBlack{0, 0, 0};
inline constexpr Colour kRed{255, 0, 0};
inline constexpr Colour kGreen{0, 255, 0};
inline constexpr Colour kBlue{0, 0, 255};
inline constexpr Colour kWhite{255, 255, 255};
inline constexpr Colour kGrey{128, 128, 128};

inline RgbImage MakePicture(int width, int height, const std::function<Colour(int x, int y)>& colour) {
    RgbImage image = NewPicture(width, height);
    const PixelView view = ViewOf(image);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Colour c = colour(x, y);
            std::uint8_t* p = view.Row(y) + x * 3;
            p[0] = c.c0;
            p[1] = c.c1;
            p[2] = c.c2;
        }
    return image;
}

inline RgbImage Solid(int width, int height, Colour colour) {
    return MakePicture(width, height, [colour](int, int) { return colour; });
}

// Red, green over blue, white: one colour per quarter.
inline RgbImage Quarters(int width, int height) {
    return MakePicture(width, height, [=](int x, int y) {
        const bool right = x >= width / 2, bottom = y >= height / 2;
        return bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
    });
}

inline Colour PixelAt(const RgbImage& image, int x, int y) {
    const std::uint8_t* p = ViewOf(image).Row(y) + x * 3;
    return {p[0], p[1], p[2]};
}

inline void WriteBmp(const std::string& path, const RgbImage& image) {
    EXPECT_TRUE(BmpCodec().Write(path, image.pixels.get(), image.width, image.height).IsOk()) << path;
}

// The picture in a BMP file in the same byte order WriteBmp took it.
inline RgbImage ReadBmp(const std::string& path) {
    return std::move(ReadPicture(path, PictureFormat::Bmp).image);
}

} // namespace velmora::test

// A window onto 24-bit pixels (3 bytes each; the channel order is the
// caller's, nothing here looks at it), addressed top row first. `stride` is
// the distance in bytes from a row to the one below it: negative for
// pictures kept bottom row first, as bitmaps are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace velmora {

template <typename Byte>
struct BasicPixelView {
    Byte* top = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;

    Byte* Row(int y) const { return top + y * stride; }
    // The part at (x, y) of `w` x `h` pixels; the caller keeps it inside.
    BasicPixelView Part(int x, int y, int w, int h) const {
        return {top + y * stride + std::ptrdiff_t{x} * 3, stride, w, h};
    }
    bool Empty() const { return top == nullptr || width <= 0 || height <= 0; }
    // A view of writable pixels is also one of readable pixels.
    operator BasicPixelView<const Byte>() const requires(!std::is_const_v<Byte>) {
        return {top, stride, width, height};
    }
};

using PixelView = BasicPixelView<std::uint8_t>;
using ConstPixelView = BasicPixelView<const std::uint8_t>;

// Packed rows (width * 3 bytes each) kept bottom row first, as an RgbImage
// in bitmap order holds them.
template <typename Byte>
BasicPixelView<Byte> BottomUpView(Byte* pixels, int width, int height) {
    const std::ptrdiff_t rowBytes = std::ptrdiff_t{width} * 3;
    if (pixels == nullptr || width <= 0 || height <= 0) return {};
    return {pixels + (height - 1) * rowBytes, -rowBytes, width, height};
}

// Packed rows kept top row first.
template <typename Byte>
BasicPixelView<Byte> TopDownView(Byte* pixels, int width, int height) {
    if (pixels == nullptr || width <= 0 || height <= 0) return {};
    return {pixels, std::ptrdiff_t{width} * 3, width, height};
}

} // namespace velmora

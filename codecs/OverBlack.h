// A colour channel with its alpha, composited over black and rounded: how
// every reader of pictures with transparency flattens them to 24 bits.
#pragma once

#include <cstdint>

namespace velmora {

inline std::uint8_t OverBlack(unsigned colour, unsigned alpha) {
    return static_cast<std::uint8_t>((colour * alpha + 127) / 255);
}

} // namespace velmora

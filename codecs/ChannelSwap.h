// Exchanging the first and third byte of 3-byte pixels (RGB <-> BGR), the
// inner loop of the BMP reader and of SwapRedBlue.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmora {

// Writes `pixels` pixels of `source` to `destination` with their first and
// third bytes exchanged. `source` and `destination` may be the same block
// (in-place) but must not otherwise overlap.
void CopySwappingRedBlue(const std::uint8_t* source, std::uint8_t* destination, std::size_t pixels);

// As CopySwappingRedBlue for a large destination that is not read again
// soon (it bypasses the cache); `source` and `destination` must not overlap.
void CopySwappingRedBlueToMemory(const std::uint8_t* source, std::uint8_t* destination, std::size_t pixels);

// Exchanges `pixels` pixels between the distinct, non-overlapping blocks `a`
// and `b`, exchanging the first and third byte of each on the way.
void ExchangeSwappingRedBlue(std::uint8_t* a, std::uint8_t* b, std::size_t pixels);

// Writes `pixels` 4-byte pixels of `source` (blue, green, red, unused) to
// `destination` as 3-byte pixels (red, green, blue). The blocks must not
// overlap.
void CopyBgrxAsRgb(const std::uint8_t* source, std::uint8_t* destination, std::size_t pixels);

} // namespace velmora

// The random order of the rotation: every position once before any repeats,
// the same order after a restart (only a seed and a step are kept), and a
// pick that costs the same for 10 or 100,000 positions. The positions are
// those of a power-of-two range put through a bijection chosen by the seed;
// those at or above the count are passed over, which is at most every
// second one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace velmora {

inline constexpr char kShuffleFileName[] = "Velmora.shuffle";

struct ShuffleState {
    std::uint64_t seed = 0;
    // The range of the round is 2^bits positions; 0 before the first pick.
    unsigned bits = 0;
    // Positions of the round handed out or passed over so far.
    std::uint64_t step = 0;
    bool operator==(const ShuffleState&) const = default;
};

// The next position from 0 to count - 1 that `skip` does not refuse,
// advancing `state`; a new round (seed from `newSeed`) starts when every
// position was given, or when the count left the round's range. nullopt
// when count is 0 or `skip` refuses every position.
std::optional<std::size_t> NextShuffled(ShuffleState& state, std::size_t count,
                                        const std::function<bool(std::size_t)>& skip,
                                        const std::function<std::uint64_t()>& newSeed);

// The state as the file keeps it, and back; nullopt for a damaged text.
std::string ShuffleLine(const ShuffleState& state);
std::optional<ShuffleState> ParseShuffleLine(const std::string& line);

} // namespace velmora

#include "sources/Shuffle.h"

#include <charconv>
#include <vector>

namespace velmora {

namespace {

unsigned BitsFor(std::size_t count) {
    unsigned bits = 1;
    while (bits < 63 && (std::uint64_t{1} << bits) < count) ++bits;
    return bits;
}

std::uint64_t Mix(std::uint64_t value) {
    // splitmix64's finaliser: spreads a seed over all bits.
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// A bijection of [0, 2^bits): each round multiplies by an odd number, adds
// a number and folds the high half onto the low one, all modulo 2^bits.
std::uint64_t Permute(std::uint64_t position, std::uint64_t seed, unsigned bits) {
    const std::uint64_t mask = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    const unsigned fold = bits / 2 + 1;
    std::uint64_t x = position;
    for (std::uint64_t round = 0; round < 4; ++round) {
        const std::uint64_t key = Mix(seed + round);
        x = (x * (key | 1)) & mask;
        x = (x + (key >> 17)) & mask;
        x ^= x >> fold;
    }
    return x;
}

} // namespace

std::optional<std::size_t> NextShuffled(ShuffleState& state, std::size_t count,
                                        const std::function<bool(std::size_t)>& skip,
                                        const std::function<std::uint64_t()>& newSeed) {
    if (count == 0) return std::nullopt;
    const unsigned bits = BitsFor(count);
    // A count that outgrew the range, or shrank to less than half of it,
    // needs a range of its own: a new round.
    if (state.bits != bits) state = ShuffleState{newSeed(), bits, 0};
    bool roundWithoutPick = false;
    for (;;) {
        const std::uint64_t range = std::uint64_t{1} << state.bits;
        while (state.step < range) {
            const std::uint64_t position = Permute(state.step++, state.seed, state.bits);
            if (position < count && !(skip && skip(static_cast<std::size_t>(position))))
                return static_cast<std::size_t>(position);
        }
        // A whole round without a pick: every position is refused.
        if (roundWithoutPick) return std::nullopt;
        roundWithoutPick = true;
        state = ShuffleState{newSeed(), state.bits, 0};
    }
}

std::string ShuffleLine(const ShuffleState& state) {
    return std::to_string(state.seed) + '\t' + std::to_string(state.bits) + '\t' + std::to_string(state.step);
}

std::optional<ShuffleState> ParseShuffleLine(const std::string& line) {
    std::vector<std::uint64_t> fields;
    const char* at = line.data();
    const char* end = line.data() + line.size();
    while (at <= end && fields.size() < 4) {
        std::uint64_t value = 0;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc()) return std::nullopt;
        fields.push_back(value);
        if (next == end) break;
        if (*next != '\t') return std::nullopt;
        at = next + 1;
    }
    if (fields.size() != 3 || fields[1] > 63 ||
        (fields[1] > 0 && fields[2] > (std::uint64_t{1} << fields[1])))
        return std::nullopt;
    return ShuffleState{fields[0], static_cast<unsigned>(fields[1]), fields[2]};
}

} // namespace velmora

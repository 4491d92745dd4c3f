// Random junk bytes for the robustness tests, the same on every platform.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace velmora::robustness {

// `size` bytes from a generator seeded with `seed`: the same junk each run.
inline std::string Junk(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    return bytes;
}

} // namespace velmora::robustness

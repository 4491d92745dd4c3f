// Reading the public picture suites' manifests and reference pictures, with
// code of its own (zlib and a plain PNG reader), so a reader under test is
// never checked against itself.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmora::reference {

using Bytes = std::vector<std::uint8_t>;

struct RgbPicture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    Bytes rgb; // rows top first, red, green, blue
};

// A PNG reader for what the suites' reference pictures use: 8-bit grey or
// RGB, and grey or palette pictures of 1 to 8 bits, not interlaced.
std::optional<RgbPicture> ReadPng(const std::filesystem::path& path);

// One file of a suite's manifest.json.
struct SuiteFile {
    std::string id;                            // path under files/
    std::string kind;                          // "png", "webp", ...
    std::string expected;                      // "good" or "bad"
    std::string refPng;                        // path of the reference picture under the suite, or empty
    std::uint32_t refWidth = 0, refHeight = 0; // with refRgbSha256, when there is no refPng
    std::string refRgbSha256;
};

std::vector<SuiteFile> ReadManifest(const std::filesystem::path& manifest);

// The SHA-256 of `bytes` as 64 lower-case hex digits.
std::string Sha256Hex(const Bytes& bytes);

// A picture in bitmap order (bottom row first, B G R) as RGB rows top first.
Bytes TopDownRgb(const std::uint8_t* bitmapOrder, std::int32_t width, std::int32_t height);

} // namespace velmora::reference

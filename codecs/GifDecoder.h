#pragma once

#include "codecs/PictureRead.h"

#include <array>
#include <cstdint>
#include <string>

namespace velmora {

// The global colour table of the last GIF file that had one. A file with no
// colour table at all is painted with it, so a caller that wants such files
// to take the colours of an earlier file keeps one of these across reads.
struct GifGlobalColors {
    // Entry i is (rgb[3i], rgb[3i + 1], rgb[3i + 2]).
    std::array<std::uint8_t, 256 * 3> rgb{};
    // How many leading entries the file stored; the others are black.
    int entries = 0;
};

// Decodes the first image of a GIF87a/GIF89a file into decoder order. Every
// read has state of its own, so decoders may run at the same time.
class GifDecoder {
public:
    // A decoder whose reads start from an empty global colour table: a file
    // without colour tables comes out black.
    GifDecoder() = default;
    // A decoder whose reads use `kept` as the global colour table: a file's
    // global table replaces its contents, and a file without one uses what
    // an earlier read left there. `kept` must outlive the decoder.
    explicit GifDecoder(GifGlobalColors& kept) : kept_(&kept) {}

    // The picture in the order asked for (the scale is not taken: always
    // the full size). The status is Ok, Tolerated for a picture read despite
    // a defect (no notice), or why the read failed (its text as the notice).
    PictureRead GIFRead(const std::string& path, const ReadRequest& request = {});

private:
    // On failure returns null and leaves width and height as they were.
    PixelBlock Decode(const std::string& path, std::int32_t& width, std::int32_t& height, PixelOrder order,
                      CodecStatus& status);

    GifGlobalColors* kept_ = nullptr;
};

} // namespace velmora

// Small helpers shared by the codec test files.
#pragma once

#include "codecs/JpegFile.h"
#include "common/Notice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora::testing {

inline std::vector<std::uint8_t> Pixels(const std::uint8_t* block, std::int32_t width, std::int32_t height) {
    return {block, block + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3};
}

// JpegFile::Read with the boxes it asks for shown in `boxes`, as the
// programs show them.
// The picture comes in decoder order.
inline PixelBlock ReadJpegShowing(const std::string& path, std::int32_t& width, std::int32_t& height,
                                  MessageBoxes& boxes, const std::string& programName) {
    PictureRead read = JpegFile().Read(path, {PixelOrder::Decoder});
    ShowNotices(read.notices, boxes, programName);
    width = read.image.width;
    height = read.image.height;
    return std::move(read.image.pixels);
}

inline std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

} // namespace velmora::testing

// What every picture reader is asked and what it gives back: the picture in
// the order asked for, one typed outcome with its text, and the boxes the
// user is to see.
#pragma once

#include "codecs/CodecStatus.h"
#include "codecs/RgbImage.h"
#include "common/Notice.h"

#include <cstdint>
#include <utility>

namespace velmora {

struct ReadRequest {
    PixelOrder order = PixelOrder::Bitmap;
    // The size to decode at, in eighths of the picture's own (1 to 8). The
    // JPEG reader decodes at libjpeg's M/8 scalings, far cheaper than a full
    // decode when a small picture is all that is needed; the other readers
    // give the full size.
    int scaleEighths = 8;
    // The rows of the picture's own size that are to be shown: from
    // firstRow up to (not including) endRow; endRow 0 for all of them. The
    // JPEG reader then decodes only the rows of its (scaled) picture that
    // cover them, and one more on either side for the smoothing: it skips
    // what lies above and stops below. The other readers give every row.
    int firstRow = 0;
    int endRow = 0;
};

// A picture's own size in pixels.
struct PictureSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    bool operator==(const PictureSize&) const = default;
};

struct PictureRead {
    // In the order asked for; no pixels when the read failed.
    RgbImage image;
    // Ok; Tolerated when the reader worked around a defect without showing
    // a box (a GIF with non-square pixels); otherwise why the read failed.
    CodecStatus status;
    // The boxes the reader shows, in order: the reason it failed, or the
    // JPEG library's first warning about a picture it still decoded.
    Notices notices;
    // The row of the whole decoded picture (counted from its top) that is
    // the image's top row: 0 unless only some rows were asked for.
    std::int32_t firstRow = 0;

    bool Succeeded() const { return !status.IsFailure(); }
};

// What a reader gives for `image` read with `status`: a failure keeps no
// pixels and shows its text as the one notice; a tolerated defect keeps the
// picture and shows nothing.
inline PictureRead SettledRead(RgbImage image, CodecStatus status) {
    PictureRead read{std::move(image), std::move(status), {}};
    if (read.status.IsFailure()) {
        read.image.Clear();
        read.notices.push_back({read.status.Text()});
    }
    return read;
}

} // namespace velmora

#include "codecs/JpegFile.h"
#include "codecs/JpegErrorExit.h"
#include "codecs/JpegFileSource.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

extern "C" {
#include <jpeglib.h>
}

namespace velmora {

namespace {

// The error manager (the jumping exit, plus what the handlers need) and the
// decompression object. Plain data only, kept outside the decoding function's
// frame, because the exit leaves that function through longjmp.
struct JpegErrorManager {
    JpegErrorExit exit; // first member: the library's `err` points here
    Notices* messages;
    std::uint8_t* pixels; // the block being filled; freed after a fatal error
    jpeg_decompress_struct info;
};

void AddMessage(Notices* messages, const char* text, const char* caption, MessageIcon icon) noexcept {
    try {
        messages->push_back({text, caption, icon});
    } catch (...) {
        // Nothing may unwind through libjpeg's C frames.
    }
}

void KeepLibraryMessage(j_common_ptr info, const char* caption, MessageIcon icon) {
    char text[JMSG_LENGTH_MAX];
    info->err->format_message(info, text);
    auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
    AddMessage(manager->messages, text, caption, icon);
}

// Fatal errors: the library's message is kept before the jump back.
void KeepFatalMessage(j_common_ptr info) { KeepLibraryMessage(info, "JPEG Fatal Error", MessageIcon::Error); }

// Warnings: the standard manager calls this for the first warning of a read
// only (later ones are counted); decoding goes on.
void OutputWarning(j_common_ptr info) { KeepLibraryMessage(info, "JPEG Error", MessageIcon::None); }

// Four-component (CMYK or YCCK) output: converted to RGB. Files written with
// an Adobe marker store the inks inverted, as Photoshop does.
void StoreCmykRow(const JSAMPLE* source, std::size_t width, bool inverted, std::uint8_t* out) {
    for (std::size_t i = 0; i < width; ++i, source += 4, out += 3) {
        unsigned c = source[0], m = source[1], y = source[2], k = source[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[0] = static_cast<std::uint8_t>(c * k / 255);
        out[1] = static_cast<std::uint8_t>(m * k / 255);
        out[2] = static_cast<std::uint8_t>(y * k / 255);
    }
}

enum class DecodeResult { Decoded, LibraryError, TooLarge, OutOfMemory };

// The libjpeg part of a read. No object with a destructor lives in this
// function: a fatal error leaves it through longjmp from inside the library.
// The output rows to decode: all of them, or those covering the own rows
// [firstOwnRow, endOwnRow) at `scaleEighths`, one more on either side.
struct RowBand {
    std::size_t first = 0;
    std::size_t end = 0;
};

RowBand BandFor(const ReadRequest& request, int scaleEighths, std::size_t outHeight) {
    RowBand band{0, outHeight};
#ifdef JCS_EXTENSIONS // libjpeg-turbo, which can skip rows
    if (request.endRow > request.firstRow && request.endRow > 0) {
        const long long first =
            std::max(0LL, static_cast<long long>(request.firstRow)) * scaleEighths / 8 - 1;
        const long long end = (static_cast<long long>(request.endRow) * scaleEighths + 7) / 8 + 1;
        band.first = static_cast<std::size_t>(std::clamp(first, 0LL, static_cast<long long>(outHeight)));
        band.end = static_cast<std::size_t>(
            std::clamp(end, static_cast<long long>(band.first) + 1, static_cast<long long>(outHeight)));
        if (band.first >= band.end) band = {0, outHeight};
    }
#else
    (void)request;
    (void)scaleEighths;
#endif
    return band;
}

// `bitmapOrder`: asks for bitmap order; set to false when the rows came out
// in decoder order and still need turning. `firstRow`: the decoded row the
// picture's top row is.
DecodeResult Decode(std::FILE* file, JpegErrorManager& errors, const ReadRequest& request, int scaleEighths,
                    bool& bitmapOrder, std::int32_t& width, std::int32_t& height, std::int32_t& firstRow) {
    jpeg_decompress_struct& info = errors.info;
    info.err = UseJpegErrorExit(errors.exit, OutputWarning);
    errors.exit.beforeExit = KeepFatalMessage;
    errors.pixels = nullptr;
    if (setjmp(errors.exit.recovery) != 0) {
        jpeg_destroy_decompress(&info);
        std::free(errors.pixels);
        errors.pixels = nullptr;
        return DecodeResult::LibraryError;
    }

    jpeg_create_decompress(&info);
    UseJpegFileSource(&info, file);
    jpeg_read_header(&info, TRUE);
    info.scale_num = static_cast<unsigned>(scaleEighths);
    info.scale_denom = 8;
    // The size is checked before decoding starts: for a progressive or
    // multi-scan file, jpeg_start_decompress already sets aside (and fills)
    // coefficient buffers for the whole declared picture.
    jpeg_calc_output_dimensions(&info);
    const std::size_t outWidth = info.output_width;
    const std::size_t outHeight = info.output_height;
    if (!PixelCountAllowed(static_cast<std::int64_t>(outWidth), static_cast<std::int64_t>(outHeight))) {
        jpeg_destroy_decompress(&info);
        return DecodeResult::TooLarge;
    }
#ifdef JCS_EXTENSIONS
    // Colour pictures in bitmap order come out of the library as B G R rows
    // put bottom row first: the same values, without a pass to turn them.
    if (bitmapOrder && info.out_color_space == JCS_RGB)
        info.out_color_space = JCS_EXT_BGR;
    else
        bitmapOrder = false;
#else
    bitmapOrder = false;
#endif
    const RowBand band = BandFor(request, scaleEighths, outHeight);
    const std::size_t bandRows = band.end - band.first;
    jpeg_start_decompress(&info);
    errors.pixels = AllocatePixelBytes(outWidth * bandRows * 3);
    if (errors.pixels == nullptr) {
        jpeg_destroy_decompress(&info);
        return DecodeResult::OutOfMemory;
    }
    width = static_cast<std::int32_t>(outWidth);
    height = static_cast<std::int32_t>(bandRows);
    firstRow = static_cast<std::int32_t>(band.first);
#ifdef JCS_EXTENSIONS
    if (band.first > 0) jpeg_skip_scanlines(&info, static_cast<JDIMENSION>(band.first));
#endif

    const std::size_t rowLength = outWidth * 3;
    const int components = info.out_color_components;
    JSAMPARRAY sampleRow = (*info.mem->alloc_sarray)(
        reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
        static_cast<JDIMENSION>(outWidth * static_cast<unsigned>(info.output_components)), 1);
    const bool inverted = info.saw_Adobe_marker != 0;
    while (info.output_scanline < band.end) {
        const std::size_t inBand = info.output_scanline - band.first;
        const std::size_t line = bitmapOrder ? bandRows - 1 - inBand : inBand;
        std::uint8_t* row = errors.pixels + line * rowLength;
        if (components == 3) {
            // RGB samples are already the block's layout: decode in place.
            JSAMPROW target = row;
            jpeg_read_scanlines(&info, &target, 1);
            continue;
        }
        jpeg_read_scanlines(&info, sampleRow, 1);
        const auto rowIndex = static_cast<std::int32_t>(inBand);
        if (components == 1) {
            ExpandGrayRow(sampleRow[0], width, errors.pixels, rowIndex);
        } else if (components == 4) {
            StoreCmykRow(sampleRow[0], outWidth, inverted, row);
        } else {
            std::memset(row, 0, rowLength);
        }
    }
    // Rows below the band are never decoded.
    if (band.end == outHeight) jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return DecodeResult::Decoded;
}

// The header alone: the declared size, or false after a fatal error.
bool DecodeHeader(std::FILE* file, JpegErrorManager& errors, std::int32_t& width, std::int32_t& height) {
    jpeg_decompress_struct& info = errors.info;
    info.err = UseJpegErrorExit(errors.exit);
    if (setjmp(errors.exit.recovery) != 0) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    UseJpegFileSource(&info, file);
    jpeg_read_header(&info, TRUE);
    width = static_cast<std::int32_t>(info.image_width);
    height = static_cast<std::int32_t>(info.image_height);
    jpeg_destroy_decompress(&info);
    return true;
}

} // namespace

std::optional<PictureSize> JpegFile::ReadSize(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::nullopt;
    JpegErrorManager errors{};
    PictureSize size;
    const bool read = DecodeHeader(file, errors, size.width, size.height);
    std::fclose(file);
    if (!read || size.width <= 0 || size.height <= 0) return std::nullopt;
    return size;
}

PictureRead JpegFile::Read(const std::string& path, const ReadRequest& request) {
    PictureRead read;
    auto fail = [&](CodecOutcome outcome, Notice notice) {
        read.status = {outcome, notice.text};
        read.notices.push_back(std::move(notice));
        return std::move(read);
    };
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return fail(CodecOutcome::CannotOpen, {"JPEG :\nCan't open " + path + "\n"});
    JpegErrorManager errors{};
    errors.messages = &read.notices;
    const int scaleEighths = request.scaleEighths < 1   ? 1
                             : request.scaleEighths > 8 ? 8
                                                        : request.scaleEighths;
    RgbImage& image = read.image;
    bool bitmapOrder = request.order == PixelOrder::Bitmap;
    const DecodeResult result =
        Decode(file, errors, request, scaleEighths, bitmapOrder, image.width, image.height, read.firstRow);
    std::fclose(file);
    // "JpegFile :" heads the reader's own boxes as the program has always
    // shown them: a text of its own, kept as it is, not a class name.
    switch (result) {
    case DecodeResult::Decoded:
        image.pixels.reset(errors.pixels);
        if (request.order == PixelOrder::Bitmap && !bitmapOrder)
            SwapPixelOrder(image.pixels.get(), image.width, image.height);
        return read;
    case DecodeResult::TooLarge:
        return fail(CodecOutcome::TooLarge, {"JpegFile :\nPicture too large", "", MessageIcon::Error});
    case DecodeResult::OutOfMemory:
        return fail(CodecOutcome::OutOfMemory, {"JpegFile :\nOut of memory", "", MessageIcon::Error});
    case DecodeResult::LibraryError:
        break;
    }
    // The library's own message is already the last box.
    image.Clear();
    read.firstRow = 0;
    read.status = {CodecOutcome::Corrupt, read.notices.empty() ? std::string() : read.notices.back().text};
    return read;
}

} // namespace velmora

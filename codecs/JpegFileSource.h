// JpegFileSource: a libjpeg data source that reads an open stdio file.
//
// It behaves as libjpeg's own stdio source (4 KiB reads, "Premature end of
// JPEG file" warnings and an inserted end marker when the data runs out, an
// error for an empty file) with one difference: once the file has ended it
// is not read again. A damaged or cut-off file can make the decoder ask for
// more data many thousands of times, and each of those asks would otherwise
// be a read call that returns nothing.
#pragma once

#include <cstdio>

extern "C" {
#include <jpeglib.h>
}

namespace velmora {

// Makes `file` the data source of `info`. The source's state lives in the
// decompression object's permanent pool, so jpeg_destroy_decompress frees it.
void UseJpegFileSource(j_decompress_ptr info, std::FILE* file);

} // namespace velmora

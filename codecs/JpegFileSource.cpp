/*
 * Feeds libjpeg from a stdio file through a one-block buffer. UseJpegFileSource hangs the
 * callbacks on the decompression object, and the library then calls FillInputBuffer whenever the
 * buffer runs dry. Two flags carry the state between calls: one tells an empty file from one that
 * merely stops early, the other prevents reads after the end.
 */
#include "codecs/JpegFileSource.h"

extern "C" {
#include <jerror.h>
}

namespace velmora {

namespace {

constexpr std::size_t kReadSize = 4096;

struct FileSource {
    jpeg_source_mgr manager; // first member: libjpeg sees only this part
    std::FILE* file;
    JOCTET* buffer;
    bool startOfFile;
    bool ended;
};

FileSource* SourceOf(j_decompress_ptr info) { return reinterpret_cast<FileSource*>(info->src); }

void InitSource(j_decompress_ptr info) { SourceOf(info)->startOfFile = true; }

boolean FillInputBuffer(j_decompress_ptr info) {
    // A short read still delivers its bytes; the end marker follows on the next call, when count
    // stays 0.
    FileSource* source = SourceOf(info);
    std::size_t count = 0;
    if (!source->ended) {
        count = std::fread(source->buffer, 1, kReadSize, source->file);
        // fread comes back short only at the end of the file or on an error.
        if (count < kReadSize) source->ended = true;
    }
    if (count == 0) {
        // ERREXIT does not return, so an empty file never reaches the inserted marker.
        if (source->startOfFile) ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        // An end marker stands in for the missing data.
        source->buffer[0] = static_cast<JOCTET>(0xFF);
        source->buffer[1] = static_cast<JOCTET>(JPEG_EOI);
        count = 2;
    }
    source->manager.next_input_byte = source->buffer;
    source->manager.bytes_in_buffer = count;
    source->startOfFile = false;
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count) {
    if (count <= 0) return;
    jpeg_source_mgr* manager = info->src;
    // Skipping 10000 bytes with 4096 buffered leaves 5904, then 1808 after one refill; the second
    // refill is entered 1808 bytes in. Past the file's end each refill supplies two bytes, so the
    // loop still finishes.
    while (count > static_cast<long>(manager->bytes_in_buffer)) {
        count -= static_cast<long>(manager->bytes_in_buffer);
        // Always returns TRUE (this source never suspends).
        (void)(*manager->fill_input_buffer)(info);
    }
    manager->next_input_byte += count;
    manager->bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

} // namespace

void UseJpegFileSource(j_decompress_ptr info, std::FILE* file) {
    // Needs jpeg_create_decompress to have run, since info->mem does the allocating.
    auto* source = static_cast<FileSource*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(FileSource)));
    source->buffer = static_cast<JOCTET*>(
        (*info->mem->alloc_small)(reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, kReadSize));
    source->file = file;
    source->startOfFile = true;
    source->ended = false;
    source->manager.init_source = InitSource;
    source->manager.fill_input_buffer = FillInputBuffer;
    source->manager.skip_input_data = SkipInputData;
    source->manager.resync_to_restart = jpeg_resync_to_restart;
    source->manager.term_source = TermSource;
    // An empty buffer makes the library's first request for data call FillInputBuffer.
    source->manager.bytes_in_buffer = 0;
    source->manager.next_input_byte = nullptr;
    info->src = &source->manager;
}

} // namespace velmora

/* PNG -> BMP with libspng, the other library considered for the PNG reader:
 * decodes to 8-bit RGB, then writes a 24-bit BMP file. Used only to compare
 * decoders. Usage: png-to-bmp-spng IN.png OUT.bmp */
#include <spng.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Decodes the whole picture into a tightly packed RGB buffer, then copies it into a second buffer
   laid out as the BMP wants: bottom row first, blue before red, rows padded to 4 bytes. Both
   buffers are held until the file is written. put32 stores header fields least significant byte
   first. */
static void put32(unsigned char* p, uint32_t v) {
    p[0] = (unsigned char)v; p[1] = (unsigned char)(v >> 8); p[2] = (unsigned char)(v >> 16); p[3] = (unsigned char)(v >> 24);
}

int main(int argc, char** argv) {
    if (argc != 3) { fprintf(stderr, "usage: %s IN.png OUT.bmp\n", argv[0]); return 2; }
    FILE* in = fopen(argv[1], "rb");
    if (!in) { perror(argv[1]); return 1; }
    spng_ctx* ctx = spng_ctx_new(0);
    spng_set_png_file(ctx, in);
    struct spng_ihdr ihdr;
    size_t size = 0;
    /* Both calls return nonzero on failure. The size is that of the RGB output, not of the PNG's
       own samples. */
    if (spng_get_ihdr(ctx, &ihdr) || spng_decoded_image_size(ctx, SPNG_FMT_RGB8, &size)) {
        fprintf(stderr, "%s: libspng error\n", argv[1]);
        return 1;
    }
    unsigned char* rgb = malloc(size);
    if (spng_decode_image(ctx, rgb, size, SPNG_FMT_RGB8, 0)) { fprintf(stderr, "%s: decode error\n", argv[1]); return 1; }
    spng_ctx_free(ctx);
    fclose(in);
    /* ihdr is a local copy, so it outlives the freed context. */
    const uint32_t width = ihdr.width, height = ihdr.height;
    const size_t rowBytes = (size_t)width * 3, stride = (rowBytes + 3) & ~(size_t)3;
    /* Zeroed memory gives the padding its value, as the loop writes only rowBytes of each stride. */
    unsigned char* bmp = calloc(stride, height);
    for (uint32_t y = 0; y < height; ++y) {
        const unsigned char* s = rgb + (size_t)y * rowBytes;
        /* With a height of 4, decoded row 0 lands in row 3 and row 3 in row 0. */
        unsigned char* d = bmp + (size_t)(height - 1 - y) * stride;
        for (size_t x = 0; x < rowBytes; x += 3) { d[x] = s[x + 2]; d[x + 1] = s[x + 1]; d[x + 2] = s[x]; }
    }
    unsigned char header[54] = {'B', 'M'};
    put32(header + 2, (uint32_t)(54 + stride * height));
    put32(header + 10, 54);
    put32(header + 14, 40);
    put32(header + 18, width);
    /* A positive height tells readers that the bottom row comes first. */
    put32(header + 22, height);
    header[26] = 1;
    header[28] = 24;
    put32(header + 34, (uint32_t)(stride * height));
    FILE* out = fopen(argv[2], "wb");
    if (!out || fwrite(header, 1, 54, out) != 54 || fwrite(bmp, 1, stride * height, out) != stride * height ||
        fclose(out) != 0) {
        perror(argv[2]);
        return 1;
    }
    free(rgb);
    free(bmp);
    return 0;
}

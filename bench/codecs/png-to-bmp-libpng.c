/* The speed reference for PNG -> BMP: a plain libpng program that decodes a
 * PNG file to 8-bit B G R rows and writes them as a 24-bit BMP file.
 * Usage: png-to-bmp-libpng IN.png OUT.bmp */
#include <png.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Decodes straight into the BMP's own layout, so no second pass over the pixels is needed. A table
   of row pointers makes libpng fill one buffer from the bottom up, and its transforms deliver the
   channels in file order. The header and that buffer are then written in two calls. put32 stores
   header fields least significant byte first, as BMP requires. */
static void put32(unsigned char* p, uint32_t v) {
    p[0] = (unsigned char)v; p[1] = (unsigned char)(v >> 8); p[2] = (unsigned char)(v >> 16); p[3] = (unsigned char)(v >> 24);
}

int main(int argc, char** argv) {
    if (argc != 3) { fprintf(stderr, "usage: %s IN.png OUT.bmp\n", argv[0]); return 2; }
    FILE* in = fopen(argv[1], "rb");
    if (!in) { perror(argv[1]); return 1; }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png_create_info_struct(png);
    /* With no error handler given, libpng jumps back here on an error, so this must come before
       the calls that read. */
    if (setjmp(png_jmpbuf(png))) { fprintf(stderr, "%s: libpng error\n", argv[1]); return 1; }
    png_init_io(png, in);
    png_read_info(png, info);
    /* Together these transforms turn palette, grey, 16-bit and alpha input into three 8-bit
       channels, which the width * 3 row size below relies on. */
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    png_set_bgr(png);
    const int passes = png_set_interlace_handling(png);
    /* Applies the transforms to info, so it follows all of them. */
    png_read_update_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    /* Rounds up to a multiple of 4: a width of 5 gives 15 bytes and a stride of 16. */
    const size_t rowBytes = (size_t)width * 3, stride = (rowBytes + 3) & ~(size_t)3;
    unsigned char* pixels = malloc(stride * height);
    png_bytep* rows = malloc(sizeof(png_bytep) * height);
    for (png_uint_32 y = 0; y < height; ++y) {
        rows[y] = pixels + (size_t)(height - 1 - y) * stride; /* bottom row first, as the file wants */
        /* malloc leaves the padding undefined, and it goes into the file. */
        memset(rows[y] + rowBytes, 0, stride - rowBytes);
    }
    (void)passes;
    png_read_image(png, rows);
    png_read_end(png, NULL);
    png_destroy_read_struct(&png, &info, NULL);
    fclose(in);

    unsigned char header[54] = {'B', 'M'};
    put32(header + 2, (uint32_t)(54 + stride * height));
    put32(header + 10, 54);
    put32(header + 14, 40);
    put32(header + 18, width);
    put32(header + 22, height);
    header[26] = 1;
    header[28] = 24;
    put32(header + 34, (uint32_t)(stride * height));
    FILE* out = fopen(argv[2], "wb");
    /* Closing is checked too, since buffered bytes may only fail to reach the disk then. */
    if (!out || fwrite(header, 1, 54, out) != 54 || fwrite(pixels, 1, stride * height, out) != stride * height ||
        fclose(out) != 0) {
        perror(argv[2]);
        return 1;
    }
    free(rows);
    free(pixels);
    return 0;
}

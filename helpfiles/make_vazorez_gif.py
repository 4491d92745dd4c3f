#!/usr/bin/env python3
"""Draws vazorez.gif, the picture at the top of Velmora's help pages.

Run it from any directory: it writes vazorez.gif beside itself. It needs
nothing but Python 3: the picture is drawn into a palette image and written
as a GIF89a file with its own LZW encoder.
"""

import math
import os
import struct

WIDTH, HEIGHT = 320, 80

# 5 x 7 capitals and digits for the title.
GLYPHS = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "G": ["01110", "10001", "10000", "10111", "10001", "10001", "01111"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "V": ["10001", "10001", "10001", "10001", "10001", "01010", "00100"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    ".": ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    " ": ["00000"] * 7,
}


class PaletteImage:
    """An image of palette indices with at most 256 colours."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.colours = []
        self.lookup = {}
        self.pixels = bytearray(width * height)

    def index(self, rgb):
        rgb = tuple(max(0, min(255, int(round(c)))) for c in rgb)
        if rgb not in self.lookup:
            if len(self.colours) == 256:
                raise ValueError("more than 256 colours")
            self.lookup[rgb] = len(self.colours)
            self.colours.append(rgb)
        return self.lookup[rgb]

    def put(self, x, y, rgb):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y * self.width + x] = self.index(rgb)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def quantise(t, steps):
    return round(t * steps) / steps


def draw(image):
    navy, blue = (0, 0, 128), (30, 60, 170)
    for y in range(HEIGHT):
        for x in range(WIDTH):
            image.put(x, y, mix(navy, blue, quantise(x / (WIDTH - 1), 24)))

    # A framed landscape: the kind of picture Velmora puts on the desktop.
    left, top, right, bottom = 10, 10, 100, 70
    for y in range(top - 2, bottom + 2):
        for x in range(left - 2, right + 2):
            image.put(x, y, (235, 235, 245))
    sun_x, sun_y = left + 62, top + 20
    for y in range(top, bottom):
        sky_t = quantise((y - top) / (bottom - top), 12)
        sky = mix((40, 80, 190), (250, 180, 110), sky_t)
        for x in range(left, right):
            colour = sky
            d = math.hypot(x - sun_x, y - sun_y)
            if d < 9:
                colour = (255, 236, 150)
            elif d < 13:
                colour = mix((255, 214, 120), sky, quantise((d - 9) / 4, 4))
            u = (x - left) / (right - left) * 2 * math.pi
            back = top + 38 - 7 * math.sin(u + 0.8) - 3 * math.sin(2.3 * u)
            front = top + 48 - 5 * math.sin(u + 2.4) - 2 * math.sin(3.1 * u)
            if y > front:
                colour = (30, 70, 60)
            elif y > back:
                colour = (70, 90, 150)
            image.put(x, y, colour)

    def text(message, x0, y0, scale, colour, shadow):
        for offset, colour_now in (((1, 1), shadow), ((0, 0), colour)):
            x = x0
            for ch in message:
                rows = GLYPHS[ch]
                for gy, row in enumerate(rows):
                    for gx, bit in enumerate(row):
                        if bit == "1":
                            for sy in range(scale):
                                for sx in range(scale):
                                    image.put(x + gx * scale + sx + offset[0] * scale // 2,
                                              y0 + gy * scale + sy + offset[1] * scale // 2,
                                              colour_now)
                x += 6 * scale

    text("VELMORA 3.0", 116, 14, 3, (255, 255, 255), (0, 0, 60))
    text("WALLPAPER CHANGER", 118, 48, 2, (255, 214, 120), (0, 0, 60))


def lzw_codes(indices, min_code_size):
    """Yields (code, width) pairs of the GIF flavour of LZW."""
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    width, next_code = min_code_size + 1, end + 1
    table = {}
    yield clear, width
    prefix = indices[0]
    for k in indices[1:]:
        key = (prefix, k)
        if key in table:
            prefix = table[key]
            continue
        yield prefix, width
        # The decoder adds its entries one code late: widen once it will
        # have reached the next power of two.
        if next_code == (1 << width) and width < 12:
            width += 1
        if next_code < 4095:
            table[key] = next_code
            next_code += 1
        else:
            yield clear, width
            table.clear()
            width, next_code = min_code_size + 1, end + 1
        prefix = k
    yield prefix, width
    if next_code == (1 << width) and width < 12:
        width += 1
    yield end, width


def pack_codes(codes):
    out, buffer, bits = bytearray(), 0, 0
    for code, width in codes:
        buffer |= code << bits
        bits += width
        while bits >= 8:
            out.append(buffer & 0xFF)
            buffer >>= 8
            bits -= 8
    if bits:
        out.append(buffer & 0xFF)
    return bytes(out)


def gif_bytes(image):
    size_bits = max(1, (len(image.colours) - 1).bit_length())
    table_size = 1 << size_bits
    colours = image.colours + [(0, 0, 0)] * (table_size - len(image.colours))
    min_code_size = max(2, size_bits)

    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", image.width, image.height, 0x80 | 0x70 | (size_bits - 1), 0, 0)
    for rgb in colours:
        out += bytes(rgb)
    out += b"," + struct.pack("<HHHHB", 0, 0, image.width, image.height, 0)
    out.append(min_code_size)
    data = pack_codes(lzw_codes(image.pixels, min_code_size))
    for start in range(0, len(data), 255):
        block = data[start:start + 255]
        out.append(len(block))
        out += block
    out += b"\x00;"
    return bytes(out)


def main():
    image = PaletteImage(WIDTH, HEIGHT)
    draw(image)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "vazorez.gif")
    with open(path, "wb") as f:
        f.write(gif_bytes(image))
    print(f"{path}: {WIDTH} x {HEIGHT}, {len(image.colours)} colours")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Turns an xwd dump (ZPixmap, 24/32 bits per pixel, TrueColor) into a PNG.

Usage under Xvfb:  xwd -id WINDOW -silent > shot.xwd && tools/xwd_to_png.py shot.xwd shot.png
"""
import struct
import sys
import zlib


def convert(src, dst):
    data = open(src, 'rb').read()
    head = struct.unpack('>25I', data[:100])
    header_size, width, height = head[0], head[4], head[5]
    byte_order, bits_per_pixel, bytes_per_line = head[7], head[11], head[12]
    red_mask, green_mask, blue_mask = head[14], head[15], head[16]
    colours = head[19]
    pixels = data[header_size + colours * 12:]
    step = bits_per_pixel // 8
    if step not in (3, 4):
        sys.exit(f'unsupported depth: {bits_per_pixel} bits per pixel')

    def shift(mask):
        return (mask & -mask).bit_length() - 1

    shifts = (shift(red_mask), shift(green_mask), shift(blue_mask))
    order = 'little' if byte_order == 0 else 'big'
    rows = []
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        out = bytearray(b'\x00')
        for x in range(width):
            value = int.from_bytes(line[x * step:(x + 1) * step], order)
            out += bytes((value >> s) & 0xFF for s in shifts)
        rows.append(bytes(out))

    def chunk(kind, body):
        return (struct.pack('>I', len(body)) + kind + body
                + struct.pack('>I', zlib.crc32(kind + body) & 0xFFFFFFFF))

    png = (b'\x89PNG\r\n\x1a\n'
           + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0))
           + chunk(b'IDAT', zlib.compress(b''.join(rows), 6)) + chunk(b'IEND', b''))
    open(dst, 'wb').write(png)


if __name__ == '__main__':
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    convert(sys.argv[1], sys.argv[2])

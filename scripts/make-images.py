#!/usr/bin/env python3
"""Writes the suite's small built-in pictures (icons and bitmaps of the
language libraries) into lang/res/. Run it after changing a picture here;
its output is committed."""
import math
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lang", "res")


def bmp24(width, height, pixel):
    """A bottom-up 24-bit BMP; pixel(x, y) -> (r, g, b) with y from the top."""
    row = (width * 3 + 3) & ~3
    data = bytearray()
    for y in range(height - 1, -1, -1):
        line = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        line += b"\0" * (row - len(line))
        data += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + bytes(data)


def ico32(pixel):
    """A 32x32 icon with one 32-bit image (AND mask all clear)."""
    w = h = 32
    xor = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = pixel(x, y)
            xor += bytes((b, g, r, a))
    mask = b"\0" * (4 * h)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + bytes(xor) + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(image), 22)
    return directory + image


def shield(x, y):
    cx, cy = 15.5, 15.5
    d = math.hypot(x - cx, y - cy)
    if d > 15:
        return (0, 0, 0, 0)
    if d > 13:
        return (20, 60, 40, 255)
    if abs(x - cx) < 3 and 6 < y < 26 or abs(y - 14) < 3 and 8 < x < 24:
        return (240, 240, 230, 255)
    return (40, 130, 90, 255)


def gradient(w, h, top, bottom):
    def px(x, y):
        t = y / max(1, h - 1)
        return tuple(int(a + (b - a) * t) for a, b in zip(top, bottom))
    return px


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {
        "verdanix.ico": ico32(shield),
        "window.bmp": bmp24(120, 80, gradient(120, 80, (40, 130, 90), (10, 40, 30))),
        "splash.bmp": bmp24(320, 200, gradient(320, 200, (230, 240, 235), (40, 130, 90))),
        "picture3.bmp": bmp24(64, 64, gradient(64, 64, (200, 220, 210), (90, 120, 100))),
        "dialogback.bmp": bmp24(64, 64, gradient(64, 64, (250, 252, 250), (225, 235, 228))),
    }
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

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


def badge(fill, glyph):
    """A round 32x32 badge in fill colour with a light glyph: glyph(x, y) ->
    bool for the pixels of the sign (coordinates 0..31)."""
    def px(x, y):
        cx, cy = 15.5, 15.5
        d = math.hypot(x - cx, y - cy)
        if d > 15:
            return (0, 0, 0, 0)
        if d > 13:
            return tuple(int(c * 0.5) for c in fill) + (255,)
        if glyph(x, y):
            return (245, 245, 235, 255)
        return fill + (255,)
    return px


GLYPHS = {
    "box": lambda x, y: 9 <= x <= 22 and 11 <= y <= 22 and (x in (9, 22) or y in (11, 22) or y == 15),
    "lock": lambda x, y: (10 <= x <= 21 and 15 <= y <= 23) or
            (abs(math.hypot(x - 15.5, y - 14) - 5) < 1.2 and y < 15),
    "open": lambda x, y: (10 <= x <= 21 and 15 <= y <= 23) or
            (abs(math.hypot(x - 19.5, y - 12) - 5) < 1.2 and y < 13),
    "dots": lambda x, y: any(math.hypot(x - cx, y - 16) < 2.2 for cx in (9, 16, 23)),
    "cross": lambda x, y: abs(x - y) < 2 and 8 < x < 24 or abs(x + y - 31) < 2 and 8 < x < 24,
    "question": lambda x, y: (abs(math.hypot(x - 15.5, y - 12) - 5) < 1.3 and not (y > 12 and x < 15))
            or (14 <= x <= 17 and 16 <= y <= 19) or (14 <= x <= 17 and 22 <= y <= 24),
    "key": lambda x, y: abs(math.hypot(x - 11, y - 16) - 4) < 1.3 or (15 <= x <= 24 and 15 <= y <= 17)
            or (21 <= x <= 23 and 17 <= y <= 21),
    "gear": lambda x, y: 4.5 < math.hypot(x - 15.5, y - 15.5) < 8.5 or
            (math.hypot(x - 15.5, y - 15.5) < 10.5 and (abs(x - 15.5) < 1.6 or abs(y - 15.5) < 1.6)),
    "eye": lambda x, y: abs(math.hypot(x - 15.5, y - 15.5) - 4) < 1.3 or abs(y - 15.5) < 1 and 6 < x < 25,
    "broom": lambda x, y: (abs(x - y) < 1.5 and 6 < x < 18) or (17 <= x <= 24 and 17 <= y <= 24 and x + y > 38),
    "star": lambda x, y: abs(x - 15.5) < 1.5 and 7 < y < 25 or abs(y - 15.5) < 1.5 and 7 < x < 25
            or abs(abs(x - 15.5) - abs(y - 15.5)) < 1.2 and math.hypot(x - 15.5, y - 15.5) < 8,
    "window": lambda x, y: 8 <= x <= 23 and 9 <= y <= 22 and (x in (8, 23) or y in (9, 10, 22)),
    "shred": lambda x, y: 9 <= x <= 22 and (9 <= y <= 14 or (y > 16 and x % 3 == 0 and y < 25)),
    "door": lambda x, y: 10 <= x <= 21 and 7 <= y <= 24 and (x in (10, 21) or y == 7) or (x == 18 and y == 16),
    "sand": lambda x, y: 9 <= y <= 23 and abs(x - 15.5) <= abs(y - 16) * 0.8 + 0.5,
}


def toolbar(glyphs, colours):
    """A strip of 16x16 toolbar images on magenta (the transparent colour):
    image i is glyphs[i](x, y) -> bool drawn in colours[i]."""
    def px(x, y):
        i, gx = divmod(x, 16)
        if i < len(glyphs) and glyphs[i](gx, y):
            return colours[i]
        return (255, 0, 255)
    return bmp24(16 * len(glyphs), 16, px)


# The container manager's toolbar: 0 up, 1 new, 4 open, 5 save, 7 take out,
# 9 delete, 14 mail, 15 add files, 16 add folder (the others are unused).
WIZARD_TOOLS = {
    0: (lambda x, y: (abs(x - 7.5) <= (y - 2) * 0.8 and 2 <= y <= 8) or (6 <= x <= 9 and 8 <= y <= 13), (40, 110, 60)),
    1: (lambda x, y: 3 <= x <= 12 and 1 <= y <= 14 and (x in (3, 12) or y in (1, 14)), (60, 60, 60)),
    4: (lambda x, y: 1 <= x <= 14 and 4 <= y <= 13 and (x in (1, 14) or y in (4, 13) or (y == 6 and x > 4)), (180, 140, 30)),
    5: (lambda x, y: 2 <= x <= 13 and 2 <= y <= 13 and (x in (2, 13) or y in (2, 13) or (4 <= x <= 11 and 3 <= y <= 6)), (40, 60, 140)),
    7: (lambda x, y: (1 <= x <= 9 and 4 <= y <= 12 and (x in (1, 9) or y in (4, 12))) or (y == 8 and 9 <= x <= 14) or (abs(y - 8) <= 14 - x and x >= 12), (40, 110, 60)),
    9: (lambda x, y: (abs(x - y) <= 1 or abs(x + y - 15) <= 1) and 2 <= x <= 13, (180, 40, 40)),
    14: (lambda x, y: 1 <= x <= 14 and 3 <= y <= 12 and (x in (1, 14) or y in (3, 12) or abs(y - 3 - x * 0.6) < 0.8 or abs(y - 3 - (15 - x) * 0.6) < 0.8), (60, 60, 140)),
    15: (lambda x, y: (3 <= x <= 10 and 1 <= y <= 14 and (x in (3, 10) or y in (1, 14))) or (abs(x - 12) <= 0 and 7 <= y <= 13) or (y == 10 and 9 <= x <= 15), (40, 110, 60)),
    16: (lambda x, y: (1 <= x <= 11 and 4 <= y <= 13 and (x in (1, 11) or y in (4, 13))) or (x == 12 and 6 <= y <= 12) or (y == 9 and 9 <= x <= 15), (180, 140, 30)),
}


def wizard_toolbar():
    glyphs = [WIZARD_TOOLS.get(i, (lambda x, y: False, (0, 0, 0)))[0] for i in range(17)]
    colours = [WIZARD_TOOLS.get(i, (None, (0, 0, 0)))[1] for i in range(17)]
    return toolbar(glyphs, colours)


def button16(colour, glyph):
    """A 16x16 button picture: glyph(x, y) -> bool in colour on white (the
    transparent colour of the button bitmaps)."""
    def px(x, y):
        return colour if glyph(x, y) else (255, 255, 255)
    return bmp24(16, 16, px)


BUTTON_GLYPHS = {
    "plus": lambda x, y: (6 <= x <= 9 and 2 <= y <= 13) or (2 <= x <= 13 and 6 <= y <= 9),
    "cross": lambda x, y: 2 <= x <= 13 and 2 <= y <= 13 and (abs(x - y) <= 1 or abs(x + y - 15) <= 1),
    "pencil": lambda x, y: (2 <= x <= 12 and 1 <= 14 - x - y + 1 <= 3 and y >= 2) or
              (x <= 3 and y >= 12 and x + y >= 14),
}


def strip(width, height, top, bottom):
    return bmp24(width, height, gradient(width, height, top, bottom))


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {
        "verdanix.ico": ico32(shield),
        "window.bmp": bmp24(120, 80, gradient(120, 80, (40, 130, 90), (10, 40, 30))),
        "splash.bmp": bmp24(320, 200, gradient(320, 200, (230, 240, 235), (40, 130, 90))),
        "picture3.bmp": bmp24(64, 64, gradient(64, 64, (200, 220, 210), (90, 120, 100))),
        "dialogback.bmp": bmp24(64, 64, gradient(64, 64, (250, 252, 250), (225, 235, 228))),
        # The main program: window background, menu strips and icons.
        "TrayhostBackground.bmp": bmp24(64, 64, gradient(64, 64, (248, 250, 248), (220, 232, 224))),
        "TrayhostMenuStrip.bmp": strip(22, 205, (40, 130, 90), (0, 0, 0)),
        "TrayhostSafeStrip.bmp": strip(22, 32, (60, 90, 160), (0, 0, 0)),
        "TrayhostSafeOpen.ico": ico32(badge((200, 150, 40), GLYPHS["open"])),
        "TrayhostSafeClosed.ico": ico32(badge((60, 90, 160), GLYPHS["lock"])),
        "TrayhostSafeWork1.ico": ico32(badge((150, 150, 150), GLYPHS["sand"])),
        "TrayhostSafeWork2.ico": ico32(badge((120, 120, 120), GLYPHS["sand"])),
        "TrayhostExit.ico": ico32(badge((170, 50, 50), GLYPHS["door"])),
        "TrayhostClipboard.ico": ico32(badge((90, 110, 150), GLYPHS["box"])),
        "TrayhostHelp.ico": ico32(badge((60, 120, 190), GLYPHS["question"])),
        "TrayhostVaultbook.ico": ico32(badge((140, 90, 40), GLYPHS["key"])),
        "TrayhostSafe.ico": ico32(badge((60, 90, 160), GLYPHS["lock"])),
        "TrayhostOptions.ico": ico32(badge((100, 100, 110), GLYPHS["gear"])),
        "TrayhostExplore.ico": ico32(badge((40, 130, 130), GLYPHS["eye"])),
        "TrayhostLock.ico": ico32(badge((150, 60, 110), GLYPHS["lock"])),
        "TrayhostTracewipe.ico": ico32(badge((120, 140, 40), GLYPHS["broom"])),
        "TrayhostWelcome.ico": ico32(badge((200, 120, 40), GLYPHS["star"])),
        "TrayhostWizard.ico": ico32(badge((40, 130, 90), GLYPHS["box"])),
        "WizardToolbar.bmp": wizard_toolbar(),
        "TrayhostShow.ico": ico32(badge((40, 130, 90), GLYPHS["window"])),
        "TrayhostShredder.ico": ico32(badge((110, 60, 60), GLYPHS["shred"])),
        # The password database: its dialogs and window.
        "VaultbookKey.ico": ico32(badge((120, 80, 40), GLYPHS["key"])),
        # The password manager window: background and button pictures.
        "VaultbookBackground.bmp": bmp24(64, 64, gradient(64, 64, (250, 248, 244), (232, 224, 212))),
        "VaultbookNew.bmp": button16((30, 120, 60), BUTTON_GLYPHS["plus"]),
        "VaultbookDelete.bmp": button16((170, 40, 40), BUTTON_GLYPHS["cross"]),
        "VaultbookEdit.bmp": button16((60, 80, 150), BUTTON_GLYPHS["pencil"]),
    }
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()

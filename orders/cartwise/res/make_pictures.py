# Writes the order program's pictures: title picture (454 x 55, 8-bit),
# about picture (139 x 38, 8-bit), program icon and the two choice icons.
import struct, math

def bmp8(path, w, h, pixel):  # pixel(x, y) -> (r, g, b); palette built from used colours
    rows = []
    pal = {}
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            c = pixel(x, y)
            if c not in pal:
                if len(pal) >= 256:
                    c = min(pal, key=lambda p: sum((a - b) ** 2 for a, b in zip(p, c)))
                else:
                    pal[c] = len(pal)
            row.append(pal[c])
        while len(row) % 4:
            row.append(0)
        rows.append(bytes(row))
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b), _ in sorted(pal.items(), key=lambda kv: kv[1]))
    palette += b'\0' * (1024 - len(palette))
    pixels = b''.join(rows)
    off = 14 + 40 + 1024
    with open(path, 'wb') as f:
        f.write(struct.pack('<HIHHI', 19778, off + len(pixels), 0, 0, off))
        f.write(struct.pack('<IiiHHIIiiII', 40, w, h, 1, 8, 0, len(pixels), 2835, 2835, 256, 0))
        f.write(palette)
        f.write(pixels)

def q(v):
    return max(0, min(255, int(v) // 8 * 8))

def cart(x, y, ox, oy, s):
    # a shopping cart outline in a box of 20 x 16 units of size s
    u, v = (x - ox) / s, (y - oy) / s
    if 0 <= u <= 3 and 0 <= v <= 1: return True                 # handle
    if 2 <= u <= 3 and 0 <= v <= 10: return True                # back post
    if 2 <= u <= 18 and 3 <= v <= 4: return True                # top rim
    if 2 <= u <= 17 and 9 <= v <= 10: return True               # bottom rim
    if 17 <= u <= 18 and 3 <= v <= 10: return True              # front
    for cx in (6, 14):
        if (u - cx) ** 2 + (v - 13) ** 2 <= 2.2: return True    # wheels
    if 3 <= u <= 17 and 4 < v < 9 and int(u) % 3 == 0: return True
    return False

def title(x, y):
    t = x / 453.0
    r, g, b = 20 + 40 * t, 60 + 80 * t, 140 + 90 * t
    if y >= 52: return (q(240), q(170), q(40))
    if cart(x, y, 14, 6, 2.6): return (255, 255, 255)
    # bands of light to the right
    if (x + 2 * y) % 60 < 3 and x > 90: r, g, b = r + 25, g + 25, b + 25
    return (q(r), q(g), q(b))

def about(x, y):
    if cart(x, y, 4, 4, 1.9): return (20, 60, 140)
    t = y / 37.0
    return (q(250 - 20 * t), q(250 - 20 * t), q(255 - 10 * t))

bmp8('title.bmp', 454, 55, title)
bmp8('about.bmp', 139, 38, about)

def icon(path, sizes, draw):
    images = []
    for n in sizes:
        xor = bytearray()
        andm = bytearray()
        for y in range(n - 1, -1, -1):
            bits = 0
            rowand = bytearray()
            for x in range(n):
                c = draw(x * 32.0 / n, y * 32.0 / n)
                if c is None:
                    xor += b'\0\0\0\0'
                    bits = (bits << 1) | 1
                else:
                    xor += struct.pack('<BBBB', c[2], c[1], c[0], 255)
                    bits <<= 1
                if x % 8 == 7:
                    rowand.append(bits & 0xFF); bits = 0
            while len(rowand) % 4: rowand.append(0)
            andm += rowand
        hdr = struct.pack('<IiiHHIIiiII', 40, n, 2 * n, 1, 32, 0, len(xor) + len(andm), 0, 0, 0, 0)
        images.append((n, hdr + bytes(xor) + bytes(andm)))
    with open(path, 'wb') as f:
        f.write(struct.pack('<HHH', 0, 1, len(images)))
        off = 6 + 16 * len(images)
        for n, data in images:
            f.write(struct.pack('<BBBBHHII', n, n, 0, 0, 1, 32, len(data), off))
            off += len(data)
        for n, data in images:
            f.write(data)

def prog(x, y):
    if cart(x, y, 2, 6, 1.5): return (20, 60, 160)
    if 4 <= x < 28 and 8 <= y < 20 and 6 <= x <= 26: 
        if 11 <= y <= 13: return (240, 170, 40)
    return None

def ring(filled):
    def d(x, y):
        r = math.hypot(x - 15.5, y - 15.5)
        if r <= 13 and r >= 10: return (60, 60, 60)
        if r < 10: return (30, 150, 40) if filled and r < 7 else (255, 255, 255)
        return None
    return d

icon('cartwise.ico', (32, 16), prog)
icon('notchosen.ico', (16,), ring(False))
icon('chosen.ico', (16,), ring(True))

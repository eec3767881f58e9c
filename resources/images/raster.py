"""A small anti-aliased rasteriser for the program's own images.

Shapes are signed distance functions (negative inside, in pixels); a layer
covers a pixel by how far its centre lies inside the shape, which gives
smooth edges with one evaluation per pixel. Only the standard library is
used, so the build needs nothing beyond Python itself.
"""
import math
import struct
import zlib


class Shape:
    """A distance function with the box outside which it is surely positive."""

    def __init__(self, dist, box):
        self.dist = dist
        self.box = box  # x0, y0, x1, y1

    def __or__(self, other):
        return Shape(lambda x, y: min(self.dist(x, y), other.dist(x, y)), _union_box(self.box, other.box))

    def __sub__(self, other):
        return Shape(lambda x, y: max(self.dist(x, y), -other.dist(x, y)), self.box)

    def __and__(self, other):
        return Shape(lambda x, y: max(self.dist(x, y), other.dist(x, y)), _meet_box(self.box, other.box))

    def outline(self, width):
        """The band of the given width along the shape's edge."""
        half = width / 2
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: abs(self.dist(x, y)) - half, (x0 - half, y0 - half, x1 + half, y1 + half))

    def grown(self, by):
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: self.dist(x, y) - by, (x0 - by, y0 - by, x1 + by, y1 + by))

    def moved(self, dx, dy):
        x0, y0, x1, y1 = self.box
        return Shape(lambda x, y: self.dist(x - dx, y - dy), (x0 + dx, y0 + dy, x1 + dx, y1 + dy))


def _union_box(a, b):
    return (min(a[0], b[0]), min(a[1], b[1]), max(a[2], b[2]), max(a[3], b[3]))


def _meet_box(a, b):
    return (max(a[0], b[0]), max(a[1], b[1]), min(a[2], b[2]), min(a[3], b[3]))


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r))


def rect(x0, y0, x1, y1, radius=0.0):
    """A rectangle from corner to corner, its corners rounded by `radius`."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - radius, (y1 - y0) / 2 - radius

    def dist(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - radius
    return Shape(dist, (x0, y0, x1, y1))


def _segment(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / length2))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def line(points, width):
    """A stroke along the points with round ends and joins."""
    half = width / 2
    pairs = list(zip(points, points[1:]))
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]

    def dist(x, y):
        return min(_segment(x, y, a[0], a[1], b[0], b[1]) for a, b in pairs) - half
    return Shape(dist, (min(xs) - half, min(ys) - half, max(xs) + half, max(ys) + half))


def polygon(points):
    """A filled polygon (any simple one), by the winding of its edges."""
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    edges = list(zip(points, points[1:] + points[:1]))

    def dist(x, y):
        d = min(_segment(x, y, a[0], a[1], b[0], b[1]) for a, b in edges)
        inside = False
        for (ax, ay), (bx, by) in edges:
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -d if inside else d
    return Shape(dist, (min(xs), min(ys), max(xs), max(ys)))


def arc(cx, cy, r, start_deg, end_deg, width):
    """A stroke along a circle from start to end angle (degrees, clockwise
    from 12 o'clock), with round ends."""
    half = width / 2
    ends = [(cx + r * math.sin(math.radians(a)), cy - r * math.cos(math.radians(a))) for a in (start_deg, end_deg)]

    def dist(x, y):
        angle = math.degrees(math.atan2(x - cx, cy - y)) % 360
        within = (angle - start_deg) % 360 <= (end_deg - start_deg) % 360
        if within:
            return abs(math.hypot(x - cx, y - cy) - r) - half
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - half
    return Shape(dist, (cx - r - half, cy - r - half, cx + r + half, cy + r + half))


def rotated(points, cx, cy, degrees):
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in points]


class Canvas:
    """Straight (not premultiplied) RGBA pixels, painted layer over layer."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[(0.0, 0.0, 0.0, 0.0)] * width for _ in range(height)]

    def paint(self, colour, shape, opacity=1.0):
        x0, y0, x1, y1 = shape.box
        for y in range(max(0, int(y0) - 1), min(self.height, int(math.ceil(y1)) + 1)):
            row = self.pixels[y]
            for x in range(max(0, int(x0) - 1), min(self.width, int(math.ceil(x1)) + 1)):
                cover = 0.5 - shape.dist(x + 0.5, y + 0.5)
                if cover <= 0:
                    continue
                cover = min(cover, 1.0) * opacity * (colour[3] / 255.0 if len(colour) > 3 else 1.0)
                r, g, b, a = row[x]
                out = cover + a * (1 - cover)
                if out <= 0:
                    continue
                row[x] = tuple((colour[i] * cover + (r, g, b)[i] * a * (1 - cover)) / out for i in range(3)) + (out,)
        return self

    def place(self, other, left, top):
        """Copies another canvas in at (left, top), replacing what is there."""
        for y in range(other.height):
            self.pixels[top + y][left:left + other.width] = other.pixels[y]
        return self

    def png(self):
        rows = bytearray()
        for row in self.pixels:
            rows.append(0)
            for r, g, b, a in row:
                rows.extend(int(round(max(0.0, min(255.0, v)))) for v in (r, g, b, a * 255))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def strip(frames, vertical=False):
    """Frames side by side (or one below the other) in one canvas."""
    w, h = frames[0].width, frames[0].height
    out = Canvas(w, h * len(frames)) if vertical else Canvas(w * len(frames), h)
    for i, frame in enumerate(frames):
        out.place(frame, 0 if vertical else i * w, i * h if vertical else 0)
    return out


# Digits as strokes on a grid 4 wide and 6 high, chamfered so that they stay
# legible from 16 pixels up.
DIGITS = {
    "0": [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]],
    "1": [[(0.8, 1.4), (2.4, 0), (2.4, 6)]],
    "2": [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2.2), (0, 6), (4, 6)]],
    "3": [[(0, 0), (4, 0), (1.8, 2.6), (3, 2.6), (4, 3.6), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "4": [[(3, 6), (3, 0), (0, 4.2), (4, 4.2)]],
    "5": [[(4, 0), (0.3, 0), (0, 2.6), (3, 2.6), (4, 3.6), (4, 5), (3, 6), (1, 6), (0, 5)]],
    "6": [[(3.6, 0), (2, 0), (0, 2.4), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3.6), (3, 2.6), (1, 2.6), (0, 3.4)]],
    "7": [[(0, 0), (4, 0), (1.4, 6)]],
    "8": [[(1, 0), (3, 0), (4, 1), (4, 1.8), (3, 2.8), (1, 2.8), (0, 1.8), (0, 1), (1, 0)],
          [(1, 2.8), (3, 2.8), (4, 3.8), (4, 5), (3, 6), (1, 6), (0, 5), (0, 3.8), (1, 2.8)]],
}
DIGITS["9"] = [[(4 - x, 6 - y) for x, y in stroke] for stroke in DIGITS["6"]]


def number(text, left, top, height, width):
    """The digits of `text` as one shape, `height` pixels high from `top`,
    drawn with strokes of `width`; the cell of each digit is 2/3 of the
    height wide plus a gap of a quarter of that."""
    scale = (height - width) / 6.0
    shape = None
    x = left + width / 2
    for digit in text:
        for stroke in DIGITS[digit]:
            part = line([(x + px * scale, top + width / 2 + py * scale) for px, py in stroke], width)
            shape = part if shape is None else shape | part
        x += 4 * scale + max(width, scale * 1.4)
    return shape


def number_width(text, height, width):
    scale = (height - width) / 6.0
    return len(text) * 4 * scale + (len(text) - 1) * max(width, scale * 1.4) + width


def gif(frames, delay, matte):
    """An endlessly looping animated GIF of equally sized canvases, each shown
    for `delay` hundredths of a second. GIF knows no partial transparency:
    pixels at least a quarter covered are blended over `matte` (the colour of
    what the animation is shown on), the rest stay transparent."""
    w, h = frames[0].width, frames[0].height
    palette = [(0, 0, 0)]  # index 0: transparent
    lookup = {}
    pictures = []
    for frame in frames:
        indices = bytearray()
        for row in frame.pixels:
            for r, g, b, a in row:
                if a < 0.25:
                    indices.append(0)
                    continue
                colour = tuple(int(round(max(0.0, min(255.0, v * a + m * (1 - a))))) >> 3 << 3
                               for v, m in zip((r, g, b), matte))
                if colour not in lookup:
                    if len(palette) == 256:
                        raise ValueError("more than 255 colours in the animation")
                    lookup[colour] = len(palette)
                    palette.append(colour)
                indices.append(lookup[colour])
        pictures.append(bytes(indices))
    palette += [(0, 0, 0)] * (256 - len(palette))

    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", w, h, 0xF7, 0, 0)
    for colour in palette:
        out += bytes(colour)
    out += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for picture in pictures:
        # Disposal 2: each frame is drawn on a cleared area, not over the last.
        out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, (2 << 2) | 1, delay, 0, 0)
        out += struct.pack("<BHHHHB", 0x2C, 0, 0, w, h, 0)
        out += b"\x08"
        data = _uncompressed_lzw(picture)
        for at in range(0, len(data), 255):
            block = data[at:at + 255]
            out += bytes([len(block)]) + block
        out += b"\x00"
    out += b"\x3b"
    return bytes(out)


def _uncompressed_lzw(indices):
    """LZW codes of 9 bits that never build on each other: a clear code
    before the decoder's table would need a tenth bit. Larger than real LZW,
    but the animation is small and the stream cannot go wrong."""
    clear, end = 256, 257
    codes = []
    for at in range(0, len(indices), 254):
        codes.append(clear)
        codes.extend(indices[at:at + 254])
    codes.append(end)
    out = bytearray()
    bits = value = 0
    for code in codes:
        value |= code << bits
        bits += 9
        while bits >= 8:
            out.append(value & 0xFF)
            value >>= 8
            bits -= 8
    if bits:
        out.append(value & 0xFF)
    return bytes(out)

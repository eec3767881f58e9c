#!/usr/bin/env python3
"""Draws the message-box icons of the image archive as 32x32 RGBA PNGs.

Each icon is a list of filled shapes painted in order; every pixel is
sampled 4x4 times so that edges come out smooth. Only the standard library
is used, so the build needs nothing beyond Python itself.

    draw-icons.py OUTPUT_FOLDER
"""
import math
import struct
import sys
import zlib

SIZE = 32
SAMPLES = 4


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, inner, outer, start_deg, end_deg):
    """A band between two radii, from start to end angle (degrees,
    clockwise from 12 o'clock)."""
    def inside(x, y):
        d2 = (x - cx) ** 2 + (y - cy) ** 2
        if not inner * inner <= d2 <= outer * outer:
            return False
        angle = math.degrees(math.atan2(x - cx, cy - y)) % 360
        return start_deg <= angle <= end_deg
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded_bar(x0, y0, x1, y1, width):
    """A stroke of the given width from (x0, y0) to (x1, y1), round ends."""
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (width / 2) ** 2
    return inside


def triangle(points, radius):
    """A triangle with corners rounded by `radius` (the shape grown by the
    radius around a shrunken triangle)."""
    def side(ax, ay, bx, by, x, y):
        return (bx - ax) * (y - ay) - (by - ay) * (x - ax)

    (ax, ay), (bx, by), (cx, cy) = points
    edges = [((ax, ay), (bx, by)), ((bx, by), (cx, cy)), ((cx, cy), (ax, ay))]
    strokes = [rounded_bar(p[0], p[1], q[0], q[1], 2 * radius) for p, q in edges]

    def inside(x, y):
        s = [side(p[0], p[1], q[0], q[1], x, y) for p, q in edges]
        if all(v >= 0 for v in s) or all(v <= 0 for v in s):
            return True
        return any(stroke(x, y) for stroke in strokes)
    return inside


def either(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


RED = (204, 40, 40)
AMBER = (240, 180, 20)
BLUE = (40, 100, 200)
WHITE = (255, 255, 255)
DARK = (40, 40, 40)
SHADE = (0, 0, 0)

ICONS = {
    "icon-error.png": [
        (SHADE, 60, circle(16.5, 17, 14.5)),
        (RED, 255, circle(16, 16, 14.5)),
        (WHITE, 255, either(rounded_bar(10.5, 10.5, 21.5, 21.5, 4),
                            rounded_bar(21.5, 10.5, 10.5, 21.5, 4))),
    ],
    "icon-warning.png": [
        (SHADE, 60, triangle([(16.5, 3.5), (30.5, 28.5), (2.5, 28.5)], 2)),
        (AMBER, 255, triangle([(16, 3), (30, 28), (2, 28)], 2)),
        (DARK, 255, either(rounded_bar(16, 11, 16, 19.5, 3.5), circle(16, 24.5, 2))),
    ],
    "icon-question.png": [
        (SHADE, 60, circle(16.5, 17, 14.5)),
        (BLUE, 255, circle(16, 16, 14.5)),
        (WHITE, 255, either(ring(16, 12.5, 3.2, 6.6, 270, 360),
                            ring(16, 12.5, 3.2, 6.6, 0, 150),
                            rounded_bar(17.8, 16.4, 16, 19.5, 3.4),
                            circle(16, 24.5, 2.1))),
    ],
    "icon-information.png": [
        (SHADE, 60, circle(16.5, 17, 14.5)),
        (BLUE, 255, circle(16, 16, 14.5)),
        (WHITE, 255, either(circle(16, 9, 2.3), rounded_bar(16, 14, 16, 24, 3.8))),
    ],
}


def render(layers):
    pixels = [[(0.0, 0.0, 0.0, 0.0)] * SIZE for _ in range(SIZE)]
    step = 1.0 / SAMPLES
    for y in range(SIZE):
        for x in range(SIZE):
            r = g = b = a = 0.0
            for colour, opacity, shape in layers:
                hits = sum(1 for sy in range(SAMPLES) for sx in range(SAMPLES)
                           if shape(x + (sx + 0.5) * step, y + (sy + 0.5) * step))
                if not hits:
                    continue
                cover = hits / (SAMPLES * SAMPLES) * opacity / 255.0
                # Painting over what is there (premultiplied "over").
                r = colour[0] * cover + r * (1 - cover)
                g = colour[1] * cover + g * (1 - cover)
                b = colour[2] * cover + b * (1 - cover)
                a = cover + a * (1 - cover)
            pixels[y][x] = (r, g, b, a)
    return pixels


def png(pixels):
    rows = bytearray()
    for row in pixels:
        rows.append(0)
        for r, g, b, a in row:
            if a > 0:
                r, g, b = r / a, g / a, b / a
            rows.extend(int(round(min(255.0, v))) for v in (r, g, b, a * 255))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for name, layers in ICONS.items():
        with open(f"{sys.argv[1]}/{name}", "wb") as out:
            out.write(png(render(layers)))


if __name__ == "__main__":
    main()

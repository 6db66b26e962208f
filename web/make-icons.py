#!/usr/bin/env python3
"""Draws the home-screen icons of the browser build (a squad running up a track) as PNG files.

Usage: make-icons.py OUTPUT_DIR  -> icon-192.png, icon-512.png, icon-maskable-512.png
"""
import math
import struct
import sys
import zlib

SKY_TOP = (64, 156, 255)
SKY_BOTTOM = (22, 60, 168)
TRACK = (236, 240, 246)
TRACK_EDGE = (170, 182, 204)
SQUAD = (40, 110, 235)
SQUAD_RIM = (255, 255, 255)
LEADER = (255, 196, 40)


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def shade(x, y, maskable):
    """Colour at (x, y) in [0, 1]^2, y down; None outside the rounded square."""
    if not maskable:
        # Rounded square with corners of radius 0.18.
        r = 0.18
        cx = min(max(x, r), 1 - r)
        cy = min(max(y, r), 1 - r)
        if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
            return None
    # Maskable icons keep their drawing inside the central 80% circle.
    s = 0.8 if maskable else 1.0
    u = (x - 0.5) / s + 0.5
    v = (y - 0.5) / s + 0.5
    colour = mix(SKY_TOP, SKY_BOTTOM, min(max(v, 0.0), 1.0))
    # The track narrows towards the horizon.
    half = 0.06 + 0.34 * min(max((v - 0.15) / 0.85, 0.0), 1.0)
    if v > 0.15 and abs(u - 0.5) < half:
        colour = TRACK if abs(u - 0.5) < half - 0.025 else TRACK_EDGE
    # The squad: a leader ahead, five behind.
    for (px, py, pr, fill) in [(0.5, 0.42, 0.075, LEADER), (0.36, 0.58, 0.07, SQUAD), (0.5, 0.6, 0.07, SQUAD),
                               (0.64, 0.58, 0.07, SQUAD), (0.42, 0.75, 0.075, SQUAD),
                               (0.58, 0.75, 0.075, SQUAD)]:
        d = math.hypot(u - px, v - py)
        if d < pr:
            colour = fill if d < pr - 0.016 else SQUAD_RIM
    return colour


def draw(size, maskable):
    rows = []
    n = 3  # supersampling per axis
    for j in range(size):
        row = bytearray([0])
        for i in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(n):
                for si in range(n):
                    c = shade((i + (si + 0.5) / n) / size, (j + (sj + 0.5) / n) / size, maskable)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1
            a = acc[3] / (n * n)
            if acc[3]:
                row += bytes(int(acc[k] / acc[3] + 0.5) for k in range(3)) + bytes([int(a * 255 + 0.5)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return b"".join(rows)


def png(size, pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) +
            chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make-icons.py OUTPUT_DIR")
    out = sys.argv[1]
    for name, size, maskable in [("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True)]:
        with open(f"{out}/{name}", "wb") as f:
            f.write(png(size, draw(size, maskable)))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the hex editor's built-in bookmark icons, resources/bookmarkicons.png.

A 200 x 10 strip of twenty 10 x 10 tiles. Tile n and tile n + 10 show the
digit n in black on a 6 x 8 yellow box inside a black tile with red corner
pixels; the box starts 1 pixel from the tile's left edge in tiles 0 to 9
(bookmarks set in the hex field) and 3 pixels in tiles 10 to 19 (set in the
character field), 1 pixel below its top. Red, the top-left pixel, is the
transparent colour. Standard library only: run it again after a change.
"""
import os
import struct
import sys
import zlib

GLYPHS = {  # 4 x 6 digits
    0: [".##.", "#..#", "#..#", "#..#", "#..#", ".##."],
    1: ["..#.", ".##.", "..#.", "..#.", "..#.", ".###"],
    2: [".##.", "#..#", "...#", "..#.", ".#..", "####"],
    3: ["###.", "...#", ".##.", "...#", "...#", "###."],
    4: ["#..#", "#..#", "####", "...#", "...#", "...#"],
    5: ["####", "#...", "###.", "...#", "...#", "###."],
    6: [".##.", "#...", "###.", "#..#", "#..#", ".##."],
    7: ["####", "...#", "..#.", "..#.", ".#..", ".#.."],
    8: [".##.", "#..#", ".##.", "#..#", "#..#", ".##."],
    9: [".##.", "#..#", "#..#", ".###", "...#", ".##."],
}
BLACK, RED, YELLOW = (0, 0, 0), (255, 0, 0), (255, 255, 0)
TILE, COUNT = 10, 20


def draw():
    pixels = [[BLACK] * (TILE * COUNT) for _ in range(TILE)]
    for icon in range(COUNT):
        left = icon * TILE
        for x, y in ((0, 0), (TILE - 1, 0), (0, TILE - 1), (TILE - 1, TILE - 1)):
            pixels[y][left + x] = RED
        box_x = left + (1 if icon < 10 else 3)
        for y in range(1, 9):
            for x in range(box_x, box_x + 6):
                pixels[y][x] = YELLOW
        for gy, line in enumerate(GLYPHS[icon % 10]):
            for gx, c in enumerate(line):
                if c == "#":
                    pixels[2 + gy][box_x + 1 + gx] = BLACK
    return pixels


def png(pixels):
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "resources", "bookmarkicons.png")
    with open(out, "wb") as f:
        f.write(png(draw()))


if __name__ == "__main__":
    main()

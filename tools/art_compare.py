#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""art_compare.py: zoomed crops of pictures, side by side (old | new), for looking at the art.

usage: python3 tools/art_compare.py OUT.png [--crop X,Y,W,H] [--zoom N] [--back RRGGBB] PICTURE.png...

Each picture (an 8-bit RGB or RGBA PNG, as draw_scene, screenshots and px2img write them) is
cut to the crop, every pixel repeated N x N times with no blurring, and set beside the others left
to right with a grey gap between them.  Transparent pixels show the --back colour (default a
mid grey), so an icon can be judged on a menu's background.
"""

import argparse
import struct
import sys
import zlib


def read_png(path):
    """(width, height, rows of (r, g, b, a)) of an 8-bit, non-interlaced RGB, RGBA or grey PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("art_compare: %s is not a PNG" % path)
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour_type)
    if depth != 8 or interlace or channels is None:
        sys.exit("art_compare: %s: only 8-bit, non-interlaced grey, RGB and RGBA PNGs" % path)
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        previous = line
        pixels = []
        for x in range(width):
            v = line[x * channels:(x + 1) * channels]
            if channels == 1:
                pixels.append((v[0], v[0], v[0], 255))
            elif channels == 2:
                pixels.append((v[0], v[0], v[0], v[1]))
            elif channels == 3:
                pixels.append((v[0], v[1], v[2], 255))
            else:
                pixels.append(tuple(v))
        rows.append(pixels)
    return width, height, rows


def write_png(path, rows):
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(c for pixel in row for c in pixel) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        out.write(chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("pictures", nargs="+")
    parser.add_argument("--crop", help="X,Y,W,H in the pictures' own pixels (default: all of it)")
    parser.add_argument("--zoom", type=int, default=4)
    parser.add_argument("--back", default="808080", help="the colour behind transparent pixels")
    parser.add_argument("--gap", type=int, default=8)
    args = parser.parse_args()
    back = tuple(int(args.back[i:i + 2], 16) for i in (0, 2, 4))
    gap_colour = (128, 128, 128)

    panels = []
    for path in args.pictures:
        width, height, rows = read_png(path)
        x0, y0, w, h = (int(v) for v in args.crop.split(",")) if args.crop else (0, 0, width, height)
        panel = []
        for y in range(y0, y0 + h):
            line = []
            for x in range(x0, x0 + w):
                r, g, b, a = rows[y][x] if 0 <= x < width and 0 <= y < height else (0, 0, 0, 0)
                pixel = (r, g, b) if a == 255 else tuple((c * a + k * (255 - a)) // 255
                                                         for c, k in zip((r, g, b), back))
                line.extend([pixel] * args.zoom)
            panel.extend([line] * args.zoom)
        panels.append(panel)

    height = max(len(p) for p in panels)
    out = []
    for y in range(height):
        line = []
        for i, panel in enumerate(panels):
            if i:
                line.extend([gap_colour] * args.gap)
            width = len(panel[0])
            line.extend(panel[y] if y < len(panel) else [gap_colour] * width)
        out.append(line)
    write_png(args.out, out)


if __name__ == "__main__":
    main()

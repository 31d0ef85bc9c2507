# SPDX-License-Identifier: MIT
"""pictures.py: what the window tests look for in a screenshot: numbers in the built-in font, and
the art's own text pictures, read from their source."""

import os

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")

# The built-in 8x8 font's digits, row by row, high bit leftmost: enough to read a number back.
FONT_DIGITS = {
    "0": (0x7C, 0xCE, 0xDE, 0xF6, 0xE6, 0xC6, 0x7C, 0x00),
    "1": (0x30, 0x70, 0x30, 0x30, 0x30, 0x30, 0xFC, 0x00),
    "2": (0x78, 0xCC, 0x0C, 0x38, 0x60, 0xCC, 0xFC, 0x00),
    "3": (0x78, 0xCC, 0x0C, 0x38, 0x0C, 0xCC, 0x78, 0x00),
    "4": (0x1C, 0x3C, 0x6C, 0xCC, 0xFE, 0x0C, 0x1E, 0x00),
    "5": (0xFC, 0xC0, 0xF8, 0x0C, 0x0C, 0xCC, 0x78, 0x00),
    "6": (0x38, 0x60, 0xC0, 0xF8, 0xCC, 0xCC, 0x78, 0x00),
    "7": (0xFC, 0xCC, 0x0C, 0x18, 0x30, 0x30, 0x30, 0x00),
    "8": (0x78, 0xCC, 0xCC, 0x78, 0xCC, 0xCC, 0x78, 0x00),
    "9": (0x78, 0xCC, 0xCC, 0x7C, 0x0C, 0x18, 0x70, 0x00),
}


def read_digit(game, screen, x, y, colour):
    """The digit drawn in colour with its cell's top-left at picture (x, y), or None."""
    rows = tuple(sum(0x80 >> i for i in range(8) if game.sees(screen, x + i, y + r, colour, 24))
                 for r in range(8))
    for digit, glyph in FONT_DIGITS.items():
        if glyph == rows:
            return digit
    return None


def read_number(game, screen, x, y, colour, length):
    digits = [read_digit(game, screen, x + 8 * i, y, colour) for i in range(length)]
    return None if None in digits else int("".join(digits))


def read_left_number(game, screen, x, y, colour):
    """The number of however many digits drawn left-aligned from picture (x, y), or None."""
    digits = ""
    while len(digits) < 40:
        digit = read_digit(game, screen, x + 8 * len(digits), y, colour)
        if digit is None:
            break
        digits += digit
    return int(digits) if digits else None


def load_picture(path, palette_path):
    """A text pixel-art picture as rows of (r, g, b) or None for the mask colour."""
    palette = {}

    def read(path, want_rows):
        rows, section = [], "palette"
        for line in open(path).read().splitlines():
            text = line.strip()
            if section == "palette":
                if not text or text.startswith("#") or text == "palette":
                    continue
                if text == "picture":
                    section = "picture"
                    continue
                key, value = (part.strip() for part in text.split("=", 1))
                palette[key] = value
            elif text and not line.startswith("#"):
                rows.append(text)
        return rows

    read(palette_path, False)
    rows = read(path, True)

    def colour(ch):
        value = palette[ch]
        rgb = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
        return None if rgb == (255, 0, 255) else rgb

    return [[colour(ch) for ch in row] for row in rows]


def art_picture(path):
    """The picture of the art's source at path under assets/ ("images/17_enemy.px"), in its palette."""
    return load_picture(os.path.join(ASSETS, path), os.path.join(ASSETS, "palette.txt"))


def find_picture(game, screen, picture, x1, y1, x2, y2, mirrored=False, tolerance=16):
    """The top-left picture position, within the box, where every opaque pixel of picture shows."""
    if mirrored:
        picture = [list(reversed(row)) for row in picture]
    opaque = [(x, y, c) for y, row in enumerate(picture) for x, c in enumerate(row) if c]
    if not opaque:
        return None
    first_x, first_y, first_colour = opaque[0]
    for x, y in game.pixels_in(screen, (x1 + first_x, y1 + first_y, x2 + first_x, y2 + first_y), first_colour,
                               tolerance):
        left, top = x - first_x, y - first_y
        if all(game.sees(screen, left + px, top + py, c, tolerance) for px, py, c in opaque):
            return left, top
    return None

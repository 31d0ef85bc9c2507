# SPDX-License-Identifier: MIT
"""test_scales.py: the window at scales 1, 3 and auto (4 on a 1920x1080 screen) shows the very
picture of the 640x480 window, each picture pixel a uniform block of display pixels; in play the
crosshair stands under the pointer wherever in its block of display pixels the pointer is."""

from harness import run, running_game
from x_server import Xvfb

# Picture pixels to point at: the middle, near the corners, both halves (the player turns).
POINTS = [(160, 120), (40, 60), (300, 200), (0, 0), (319, 239), (201, 99)]


def picture_of(game, screen):
    """The picture as 240 rows of 320 raw pixels, after checking that every picture pixel is a
    uniform block of game.scale x game.scale display pixels."""
    step = screen.bits_per_pixel // 8
    s = game.scale
    rows = []
    for y in range(240):
        lines = []
        for dy in range(s):
            at = (game.origin[1] + s * y + dy) * screen.bytes_per_line + game.origin[0] * step
            lines.append(screen.pixels[at:at + 320 * s * step])
        row = [lines[0][s * x * step:(s * x + 1) * step] for x in range(320)]
        expanded = b"".join(p * s for p in row)
        assert all(line == expanded for line in lines), \
            "at scale %d, picture row %d is not made of uniform %dx%d blocks" % (s, y, s, s)
        rows.append(row)
    return rows


def menu_picture(game):
    game.to_menu()
    return picture_of(game, game.screenshot())


def test(args):
    screens = {}
    try:
        with running_game(args, screens.setdefault((1024, 768), Xvfb())) as game:
            designed = menu_picture(game)
            game.quit_with_escape()

        for what, options, screen, scale in (("scale 1", ["--scale", "1"], (1024, 768), 1),
                                             ("scale 3", ["--scale", "3"], (1024, 768), 3),
                                             ("scale auto", ["--scale", "auto"], (1920, 1080), 4)):
            xvfb = screens.get(screen) or screens.setdefault(screen, Xvfb(size=screen))
            try:
                check_scale(args, xvfb, options, scale, designed)
            except AssertionError as failure:
                raise AssertionError("%s: %s" % (what, failure))
            print("%-10s a %dx%d window: the 640x480 window's picture; the crosshair under the pointer at %d points"
                  % (what, 320 * scale, 240 * scale, len(POINTS)))
    finally:
        for xvfb in screens.values():
            xvfb.close()


def check_scale(args, xvfb, options, scale, designed):
    with running_game(args, xvfb, options=options, scale=scale) as game:
        picture = menu_picture(game)
        differ = [(x, y) for y in range(240) for x in range(320) if picture[y][x] != designed[y][x]]
        assert not differ, "%d picture pixels differ from the 640x480 window's, first at %s" % (
            len(differ), differ[0])

        game.menu_to_play()
        for x, y in POINTS:
            # The first and the last display pixel of the picture pixel's block.
            for inside in sorted({0, scale - 1}):
                game.point_at_display(scale * x + inside, scale * y + inside)
                game.wait_for_crosshair(x, y)
        game.quit_with_escape()


run(test)

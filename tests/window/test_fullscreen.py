# SPDX-License-Identifier: MIT
"""test_fullscreen.py: full-screen on a 640x480 screen (the display's own mode: the picture fills it
at 640x480) and on screens that cannot switch to 640x480 (this X server has no other mode): 1024x768
and 2560x1440, where the picture fills the screen at the largest whole scale that fits, 3 and 6,
centred on black.  The crosshair stands under the pointer at both ends of a picture pixel's block of
display pixels wherever it is put, the whole picture over; a relative move of the pointer moves it by
the display's pixels, not slowed by the mouse speed setting; beyond the picture the pointer is held
at its edge; on 2560x1440 a shot at the enemy under the crosshair clears level 0.  A refused
full-screen says so in one line and plays in a window."""

import os

from harness import clear_level_0, enemy_picture, game_folder, run, running_game
from x_server import Xvfb

# Picture pixels the pointer is put on, at the first and the last display pixel of each one's block.
POINTS = [(0, 0), (50, 50), (165, 50), (159, 119), (160, 120), (315, 235), (319, 239)]

# The screen, and the scale the picture must fill it at.
SCREENS = [((640, 480), 2), ((1024, 768), 3), ((2560, 1440), 6)]


def folder_with(build, config):
    folder = game_folder(build, config=False)
    with open(os.path.join(folder, "config.ini"), "w") as out:
        out.write(config)
    return folder


def check_screen(args, size, scale, enemy):
    xvfb = Xvfb(size=size)
    try:
        with running_game(args, xvfb, folder=folder_with(args.build, "[graphics]\nfullscreen = 1\n"), clock=True,
                          scale=scale) as game:
            left, top = (size[0] - 320 * scale) // 2, (size[1] - 240 * scale) // 2
            assert game.origin == (left, top), "the picture's top-left is at %s, not %s" % (game.origin, (left, top))
            if size == (2560, 1440):
                clear_level_0(game, enemy)
            else:
                game.to_play()
            for x, y in POINTS:
                for corner in (0, scale - 1):
                    game.point_at_display(x * scale + corner, y * scale + corner)
                    game.wait_for_crosshair(x, y)

            # Relative motion: 20 x 10 picture pixels' worth of display pixels moves the crosshair
            # by 20 x 10, whatever set_mouse_speed says (the X driver reports the pointer where X has it).
            game.point_at(50, 50)
            game.wait_for_crosshair(50, 50)
            game.xdotool("mousemove_relative", "--", 20 * scale, 10 * scale)
            game.wait_for_crosshair(70, 60)

            if size != (640, 480):
                # Beyond the picture the pointer is held at its edge.
                game.xdotool("mousemove", 5, 5)
                game.wait_for_crosshair(0, 0)
                game.xdotool("mousemove", size[0] - 5, size[1] - 5)
                game.wait_for_crosshair(319, 239)
            game.quit_with_escape()
            assert game.error_text() == "", "the game wrote %r" % game.error_text()
    finally:
        xvfb.close()
    print("full-screen on %dx%d at scale %d: the crosshair under the pointer at %d points and after a "
          "relative move%s" % (size + (scale, 2 * len(POINTS), "; a shot under it hit" if size == (2560, 1440)
                                      else "")))


def check_refused(args):
    xvfb = Xvfb()
    try:
        # The library's own setting names a full-screen driver that X refuses.
        folder = folder_with(args.build, "[graphics]\nfullscreen = 1\ngfx_card = DGA2\n")
        with running_game(args, xvfb, folder=folder) as game:
            assert game.origin == (0, 0), "not a window: the picture is at %s" % (game.origin,)
            game.wait_until("the intro", game.shows_intro)
            game.quit_with_escape()
            lines = game.error_text().splitlines()
            assert len(lines) == 1 and lines[0].startswith("krellwick: full-screen refused (") \
                and lines[0].endswith("); playing in a window"), "standard error: %r" % game.error_text()
    finally:
        xvfb.close()
    print("full-screen refused: a window, and one line: %s" % lines[0])


def test(args):
    enemy = enemy_picture()
    for size, scale in SCREENS:
        try:
            check_screen(args, size, scale, enemy)
        except AssertionError as failure:
            raise AssertionError("on %dx%d: %s" % (size + (failure,)))
    check_refused(args)


run(test)

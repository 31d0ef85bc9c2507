# SPDX-License-Identifier: MIT
"""test_fullscreen.py: full-screen on a 640x480 screen (the picture fills it) and on a 1024x768
screen (the picture is centred): the crosshair stands under the pointer wherever it is put, the
whole picture over; the pointer moves at the speed of the display, not slowed by the mouse speed
setting; a refused full-screen says so in one line and plays in a window."""

import os

from harness import game_folder, run, running_game
from x_server import Xvfb

# Display pixels from the picture's top-left, and the picture pixel under each.
POINTS = [((0, 0), (0, 0)), ((1, 1), (0, 0)), ((100, 100), (50, 50)), ((330, 100), (165, 50)),
          ((319, 239), (159, 119)), ((320, 240), (160, 120)), ((630, 470), (315, 235)), ((639, 479), (319, 239))]


def folder_with(build, config):
    folder = game_folder(build, config=False)
    with open(os.path.join(folder, "config.ini"), "w") as out:
        out.write(config)
    return folder


def check_screen(args, size):
    xvfb = Xvfb(size=size)
    try:
        with running_game(args, xvfb, folder=folder_with(args.build, "[graphics]\nfullscreen = 1\n")) as game:
            left, top = (size[0] - 640) // 2, (size[1] - 480) // 2
            assert game.origin == (left, top), "the picture's top-left is at %s, not %s" % (game.origin, (left, top))
            game.to_play()
            for (dx, dy), (x, y) in POINTS:
                game.point_at_display(dx, dy)
                game.wait_for_crosshair(x, y)

            # Relative motion: 100 x 60 display pixels are 50 x 30 picture pixels, whatever
            # set_mouse_speed says (the X driver reports the pointer where X has it).
            game.point_at_display(100, 100)
            game.wait_for_crosshair(50, 50)
            game.xdotool("mousemove_relative", "--", 100, 60)
            game.wait_for_crosshair(100, 80)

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
    print("full-screen on %dx%d: the crosshair under the pointer at %d points and after a relative move"
          % (size + (len(POINTS),)))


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
    for size in ((640, 480), (1024, 768)):
        try:
            check_screen(args, size)
        except AssertionError as failure:
            raise AssertionError("on %dx%d: %s" % (size + (failure,)))
    check_refused(args)


run(test)

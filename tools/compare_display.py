#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""compare_display.py: two builds of the game show the same window, pixel for pixel, at scales 1, 2 and 3 and full-screen.

    python3 tools/compare_display.py --old /tmp/old/krellwick --new build/krellwick --build build

A change to the way a frame reaches the X server must not change what the
window shows.  Each program replays tests/recordings/levels_0_to_2.rec on a
private Xvfb at depth 24, paused, at its first tick (the intro), 10 000 ticks
on (level 1 in play, with the time bar) and its last second; each time the
whole screen is taken with xwd and the two programs' screens are compared
byte for byte: in a window at scales 1, 2 and 3, full-screen on a 640x480
screen and full-screen centred on a 1024x768 one.  Status 0 when every
picture is the same, else 1 with the first pixel that differs.
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))

from harness import Game, game_folder  # noqa: E402
from x_server import Xvfb  # noqa: E402

RECORDING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "recordings",
                         "levels_0_to_2.rec")
# (what, the game's options, the X screen's size)
CASES = [
    ("window, scale 1", ["--window", "--scale", "1"], (1024, 768)),
    ("window, scale 2", ["--window", "--scale", "2"], (1024, 768)),
    ("window, scale 3", ["--window", "--scale", "3"], (1024, 768)),
    ("full-screen on 640x480", ["--fullscreen"], (640, 480)),
    ("full-screen on 1024x768", ["--fullscreen"], (1024, 768)),
]
# The viewer's keys that bring the paused replay to each picture compared.
STEPS = [("the first tick", "Home"), ("10 000 ticks on", "Right"), ("the last second", "End")]


def pictures(program, build, options, size):
    """The screen's pixels at each step, the replay paused."""
    xvfb = Xvfb(size=size)
    folder = game_folder(build)
    shutil.copy(RECORDING, os.path.join(folder, "run.rec"))
    game = Game(program, folder, xvfb, options=options + ["--replay", "run.rec"])
    shots = []
    try:
        game.wait_for_window(scale=int(options[-1]) if "--scale" in options else 2)
        game.tap("space")
        for _, key in STEPS:
            game.tap(key)
            shots.append(settled_screenshot(game))
        game.quit_with_escape()
    finally:
        game.close()
        xvfb.close()
        shutil.rmtree(folder, ignore_errors=True)
    return shots


def settled_screenshot(game):
    """The screen once two screenshots, with the program run on between them, are the same: a
    seek may take a few passes of the loop to reach its tick."""
    shot = game.screenshot()
    while True:
        game.run_on()
        again = game.screenshot()
        if again.pixels == shot.pixels:
            return shot
        shot = again


def first_difference(a, b):
    if (a.width, a.height, a.bytes_per_line) != (b.width, b.height, b.bytes_per_line):
        return "the screens differ in size"
    if a.pixels == b.pixels:
        return None
    at = next(i for i, (x, y) in enumerate(zip(a.pixels, b.pixels)) if x != y)
    y, x = divmod(at, a.bytes_per_line)
    x //= a.bits_per_pixel // 8
    return "pixel (%d, %d): %s, now %s" % (x, y, a.rgb(x, y), b.rgb(x, y))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--old", required=True, help="the program before the change")
    parser.add_argument("--new", required=True, help="the program after it")
    parser.add_argument("--build", default="build", help="the folder with images.dat and config.ini")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    failures = 0
    for what, options, size in CASES:
        old = pictures(os.path.abspath(args.old), build, options, size)
        new = pictures(os.path.abspath(args.new), build, options, size)
        for (step, _), a, b in zip(STEPS, old, new):
            difference = first_difference(a, b)
            failures += difference is not None
            print("%-26s %-16s %s" % (what, step, difference or "the same"))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()

# SPDX-License-Identifier: MIT
"""screenshots.py: plays the real program under Xvfb and saves the README's screenshots.

usage: python3 tools/screenshots.py --program build/krellwick --build build [--out docs/screenshots]

Takes the intro, the menu, the score page (over a table of made-up runs of its own, not the
player's), level 0's briefing and result screen, level 1 in play and, after clearing levels 1 to 3
with the pointer on every enemy, the fifty of level 4 in full swing, each as the 640x480 window's
PNG.  ./build.sh screenshots runs it after a build.
"""

import os
import shutil
import struct
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))

from harness import (BRIEFING_BACKDROP, INTRO_BLUE, LIGHT_RED, Game, Xvfb, find_picture,  # noqa: E402
                     game_folder, load_picture, read_number)


def write_png(path, game, screen):
    """The game's 640x480 window, cut out of a screenshot, as an RGB PNG."""
    ox, oy = game.origin
    rows = b"".join(b"\0" + bytes(c for x in range(640) for c in screen.rgb(ox + x, oy + y))
                    for y in range(480))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", 640, 480, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        out.write(chunk(b"IEND", b""))
    print("wrote", path)


# The score page's table for the screenshot, in the table's own format (docs/score-table.md).
SHOWN_TABLE = """krellwick-scores 1
run 123450 13 5025000 2026-12-24 21:14:02 - priest
run 61230 12 2461000 2026-12-23 19:02:45 - magdalena
run 20110 9 1390000 2026-12-20 23:40:11 - krwk
run 6100 6 702000 2026-12-22 17:25:38 - tomas
run 3110 4 455000 2026-12-21 12:09:50 - priest
run 1650 3 301000 2026-12-19 20:31:04 - ada
run 610 2 188000 2026-12-18 08:15:27 - krwk
run 310 2 121000 2026-12-17 22:48:19 - tomas
run 110 1 64000 2026-12-16 10:02:33 - ada
run 10 0 21000 2026-12-15 16:55:00 - priest
end 10
"""


def shown_scores_home():
    """An XDG_DATA_HOME of its own that holds SHOWN_TABLE."""
    home = tempfile.mkdtemp(prefix="krellwick-screenshots-")
    os.makedirs(os.path.join(home, "krellwick"))
    with open(os.path.join(home, "krellwick", "scores.txt"), "w") as out:
        out.write(SHOWN_TABLE)
    return home


def find_enemies(game, screen, enemy, x1, y1, x2, y2):
    """The top-left corners of every enemy that shows whole in the box, in either facing."""
    found = []
    for picture in (enemy, [list(reversed(row)) for row in enemy]):
        opaque = [(x, y, c) for y, row in enumerate(picture) for x, c in enumerate(row) if c]
        first_x, first_y, first_colour = opaque[0]
        for top in range(y1, y2 + 1):
            for left in range(x1, x2 + 1):
                if game.sees(screen, left + first_x, top + first_y, first_colour, 16) and all(
                        game.sees(screen, left + x, top + y, c, 16) for x, y, c in opaque):
                    found.append((left, top))
    return found


def score_shown(game, screen, digits):
    """The score of the result screen's "Total Score: n" line, or None while it is not up."""
    return read_number(game, screen, 70 + 8 * len("Total Score: "), 105, LIGHT_RED, digits)


def walk_to_enemies(game, enemy):
    """Walks right until an enemy shows whole in the picture."""
    game.xdotool("keydown", "d")
    try:
        game.wait_until("the enemies in view", lambda s: find_enemies(game, s, enemy, 0, 100, 300, 158),
                        timeout=60)
    finally:
        game.xdotool("keyup", "d")


def shoot_all(game, enemy, score_after):
    """In play: walks right until the level's enemies are in view and shoots every one of them,
    the pointer on its hit point (3 right of and 3 below its picture's top-left corner), until the
    result screen shows the score expected after the level."""
    game.xdotool("keydown", "r")   # with R held every shot reloads first: the rounds never run out
    try:
        walk_to_enemies(game, enemy)
        deadline = time.monotonic() + 240
        digits = len(str(score_after))
        while True:
            screen = game.screenshot()
            if score_shown(game, screen, digits) == score_after:
                return screen
            if time.monotonic() > deadline:
                raise AssertionError("the level was not cleared in time")
            # Standing enemies keep still between their jumps: aim at those.
            standing = find_enemies(game, screen, enemy, 0, 152, 312, 156)
            if not standing:
                time.sleep(0.05)
                continue
            left, top = standing[0]
            game.point_at(left + 3, top + 3)
            game.click(1, hold=0.03)
            time.sleep(0.03)
    finally:
        game.xdotool("keyup", "r")


def next_level(game):
    """From a result screen to the next level in play."""
    game.press("Return")
    game.wait_until("the next briefing", lambda s: game.sees(s, 5, 120, BRIEFING_BACKDROP, 6))
    game.press("space")
    time.sleep(2)   # the jump that SPACE held past the briefing makes


def rush(game, enemy, seconds):
    """Walks right with M held, so that every enemy on the ground jumps at him, until they are in
    view; lets them come for the given seconds, fires at one standing and returns that moment."""
    game.xdotool("keydown", "m")
    walk_to_enemies(game, enemy)
    time.sleep(seconds)
    game.xdotool("keyup", "m")
    standing = find_enemies(game, game.screenshot(), enemy, 0, 152, 312, 156)
    left, top = standing[0] if standing else (259, 139)
    game.point_at(left + 3, top + 3)
    game.click(1, hold=0.02)
    time.sleep(0.02)
    return game.screenshot()


def main():
    import argparse
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--out", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                      "docs", "screenshots"))
    args = parser.parse_args()
    program, build = os.path.abspath(args.program), os.path.abspath(args.build)
    os.makedirs(args.out, exist_ok=True)
    assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    enemy = load_picture(os.path.join(assets, "images", "17_enemy.px"), os.path.join(assets, "palette.txt"))

    xvfb = Xvfb()
    data_home = shown_scores_home()
    game = Game(program, game_folder(build), xvfb, env={"XDG_DATA_HOME": data_home})
    try:
        game.wait_for_window()
        game.point_at(319, 239)
        game.wait_until("the intro", lambda s: game.sees(s, 300, 5, INTRO_BLUE))
        time.sleep(14)   # the story scrolls in from below, 7 pixels a second
        write_png(os.path.join(args.out, "intro.png"), game, game.screenshot())

        game.to_menu()
        write_png(os.path.join(args.out, "menu.png"), game, game.screenshot())

        # HIGH SCORE, then NEW GAME from the score page.
        game.press("Down")
        game.wait_until("HIGH SCORE selected", lambda s: game.any_in(s, 185, 170, 200, 177, LIGHT_RED, 24))
        game.press("Return")
        scores = game.wait_until("the score page", lambda s: read_number(
            game, s, 92 - 8 * 6, 18, (244, 174, 11), 6) == 123450)
        write_png(os.path.join(args.out, "scores.png"), game, scores)

        game.press("Return")
        briefing = game.wait_until("the briefing", lambda s: game.sees(s, 5, 120, BRIEFING_BACKDROP, 6)
                                   and game.any_in(s, 90, 35, 230, 42, LIGHT_RED, 24))
        write_png(os.path.join(args.out, "briefing.png"), game, briefing)

        game.press("space")
        time.sleep(2)   # the jump that SPACE held past the briefing makes
        game.xdotool("keydown", "d")
        try:
            game.wait_until("the enemy", lambda s: find_picture(game, s, enemy, 215, 148, 300, 158), timeout=60)
        finally:
            game.xdotool("keyup", "d")
        time.sleep(0.3)
        left, top = find_picture(game, game.screenshot(), enemy, 170, 148, 319, 158)
        game.point_at(left + 3, top + 3)
        time.sleep(0.2)
        game.click(1)
        result = game.wait_until("the result", lambda s: read_number(
            game, s, 70 + 8 * len("Total Score: "), 105, LIGHT_RED, 2) == 10)
        write_png(os.path.join(args.out, "result.png"), game, result)

        # Level 1: ten of them, jumping at him as he walks up and fires.
        next_level(game)
        write_png(os.path.join(args.out, "play.png"), game, rush(game, enemy, 1.5))

        # Levels 1 to 3 played through, shot by shot, to reach a busy one.
        shoot_all(game, enemy, 110)
        for score_after in (310, 610):
            next_level(game)
            shoot_all(game, enemy, score_after)

        # Level 4: fifty of them, all jumping at him at once.
        next_level(game)
        write_png(os.path.join(args.out, "busy.png"), game, rush(game, enemy, 1.8))
        game.press("Escape")
        game.wait_exit()
    finally:
        game.close()
        xvfb.close()
        shutil.rmtree(data_home, ignore_errors=True)


if __name__ == "__main__":
    main()

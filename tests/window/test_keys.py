# SPDX-License-Identifier: MIT
"""test_keys.py: with the game's actions moved to other keys in config.ini's [keys], level 0 plays
through to level 1's briefing on the new keys, the old ones do nothing, and an entry naming no key
is named in one line while its action keeps its key."""

import os
import time

from harness import (BLACK, BRIEFING_BACKDROP, CROSSHAIR, GAME_BACKGROUND, INTRO_BLUE, LIGHT_RED, Xvfb,
                     enemy_picture, find_picture, game_folder, read_number, run, running_game)

KEYS = """
[keys]
walk_left = J
walk_right = l
jump = key_i
reload = K   # a comment after a value
grid = F2
all_jump = NOPE
"""
READOUT = (5, 25, 100, 42)    # the grid key's camera readout, which changes while he walks
READOUT_GREEN = (120, 255, 120)


def readout(game, screen):
    x1, y1, x2, y2 = READOUT
    return frozenset((x, y) for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)
                     if game.sees(screen, x, y, READOUT_GREEN, 24))


def walks(game, key, grid_key="F2"):
    """Whether holding key for a second moves the camera, by the readout of grid_key."""
    game.xdotool("keydown", grid_key)
    try:
        first = readout(game, game.wait_until("the readout", lambda s: readout(game, s), timeout=10))
        game.xdotool("keydown", key)
        try:
            deadline = time.monotonic() + 1.0
            while time.monotonic() < deadline:
                if readout(game, game.screenshot()) != first:
                    return True
                time.sleep(0.1)
            return False
        finally:
            game.xdotool("keyup", key)
    finally:
        game.xdotool("keyup", grid_key)


def test(args):
    enemy = enemy_picture()
    xvfb = Xvfb()
    folder = game_folder(args.build)
    with open(folder + "/config.ini", "a") as config:
        config.write(KEYS)
    try:
        with running_game(args, xvfb, folder=folder) as game:
            game.wait_until("the intro", lambda s: game.sees(s, 300, 5, INTRO_BLUE))
            assert game.error_text().splitlines() == [
                "krellwick: %s/config.ini: [keys] all_jump = NOPE is not a key name; all_jump keeps M"
                % os.path.realpath(folder)], "the game said: %s" % game.error_text()

            game.press("space")
            time.sleep(0.5)
            game.wait_until("the intro after SPACE", lambda s: game.sees(s, 300, 5, INTRO_BLUE))
            game.press("i")
            game.wait_until("the menu", lambda s: game.sees(s, 300, 5, BLACK)
                            and game.any_in(s, 185, 160, 200, 167, LIGHT_RED, 24))
            game.press("Return")
            game.wait_until("level 0's briefing", lambda s: game.sees(s, 5, 120, BRIEFING_BACKDROP, 6))
            game.press("i")
            game.wait_until("play", lambda s: game.sees(s, 2, 100, GAME_BACKGROUND, 8)
                            or not game.sees(s, 5, 120, BRIEFING_BACKDROP, 6))
            time.sleep(2.0)   # the jump that ended the briefing, which moves the camera

            assert not walks(game, "d"), "D still walks"
            game.point_at(200, 150)   # the crosshair away from the readout
            game.xdotool("keydown", "F1")
            time.sleep(0.3)
            shown = readout(game, game.screenshot())
            game.xdotool("keyup", "F1")
            assert not shown, "F1 still shows the readout"
            assert walks(game, "j"), "J does not walk"

            game.xdotool("keydown", "l")
            try:
                game.wait_until("the enemy in view", lambda s: find_picture(
                    game, s, enemy, 215, 148, 300, 158) is not None, timeout=60)
            finally:
                game.xdotool("keyup", "l")
            time.sleep(0.3)
            left, top = find_picture(game, game.screenshot(), enemy, 170, 148, 319, 158)
            game.point_at(left + 3, top + 3)
            game.wait_until("the crosshair on the enemy", lambda s: game.sees(s, left + 5, top + 3, CROSSHAIR, 24))
            game.click(1)
            game.wait_until("level 0's result screen", lambda s: read_number(
                game, s, 70 + 8 * len("Total Score: "), 105, LIGHT_RED, 2) == 10)
            game.press("Return")
            game.wait_until("level 1's briefing", lambda s: game.sees(s, 5, 120, BRIEFING_BACKDROP, 6)
                            and game.any_in(s, 60, 35, 260, 42, LIGHT_RED, 24))
            game.quit_with_escape()
    finally:
        xvfb.close()


run(test)

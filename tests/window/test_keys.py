# SPDX-License-Identifier: MIT
"""test_keys.py: with the game's actions moved to other keys in config.ini's [keys], level 0 plays
through to level 1's briefing on the new keys, the old ones do nothing, and an entry naming no key
is named in one line while its action keeps its key."""

import os
import time

from harness import (CROSSHAIR, INTRO_BLUE, enemy_in_view_at_rest, enemy_picture, game_folder, level_0_result, run,
                     running_game)
from x_server import Xvfb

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


def holding(game, key, look, grid_key="F2"):
    """With grid_key's readout showing, holds key while look(game, readout) looks; returns what it
    gives."""
    game.xdotool("keydown", grid_key)
    try:
        game.wait_until("the readout", lambda s: readout(game, s))
        game.xdotool("keydown", key)
        try:
            return look(lambda s: readout(game, s))
        finally:
            game.xdotool("keyup", key)
    finally:
        game.xdotool("keyup", grid_key)


def walks(game, key):
    """Holding key moves the camera, by the readout; fails if it never does."""
    holding(game, key, lambda look: game.changes("%s to walk the player" % key, look))


def stands(game, key):
    """Whether the camera stays where it is with key held while the game runs on."""
    return holding(game, key, game.stays)


def test(args):
    enemy = enemy_picture()
    xvfb = Xvfb()
    folder = game_folder(args.build)
    with open(folder + "/config.ini", "a") as config:
        config.write(KEYS)
    try:
        with running_game(args, xvfb, folder=folder) as game:
            game.wait_until("the intro", game.shows_intro)
            assert game.error_text().splitlines() == [
                "krellwick: %s/config.ini: [keys] all_jump = NOPE is not a key name; all_jump keeps M"
                % os.path.realpath(folder)], "the game said: %s" % game.error_text()

            # Seen and let go, SPACE leaves the intro showing.
            game.press("space")
            assert game.sees(game.screenshot(), 300, 5, INTRO_BLUE), "SPACE still leaves the intro"
            game.hold_until("i", "the menu", game.shows_menu)
            game.hold_until("Return", "level 0's briefing", game.shows_briefing)
            game.hold_until("i", "play", game.shows_play)
            # The jump that ended the briefing moves the camera for 1.7 s of ticks, which come
            # from the clock: 2 s later it is over, however loaded the machine.
            time.sleep(2.0)
            game.run_on()

            assert stands(game, "d"), "D still walks"
            game.point_at(200, 150)   # the crosshair away from the readout
            game.xdotool("keydown", "F1")
            try:
                game.run_on("the game to see F1 held")
                shown = readout(game, game.screenshot())
            finally:
                game.xdotool("keyup", "F1")
            assert not shown, "F1 still shows the readout"
            walks(game, "j")

            left, top = enemy_in_view_at_rest(game, enemy, lambda: game.xdotool("keydown", "l"),
                                              lambda: game.xdotool("keyup", "l"))
            game.point_at(left + 3, top + 3)
            game.wait_until("the crosshair on the enemy", lambda s: game.sees(s, left + 5, top + 3, CROSSHAIR, 24))
            game.click_until("level 0's result screen", level_0_result(game))
            game.hold_until("Return", "level 1's briefing", game.shows_briefing)
            game.quit_with_escape()
    finally:
        xvfb.close()


run(test)

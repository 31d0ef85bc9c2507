# SPDX-License-Identifier: MIT
"""test_keys.py: with the game's actions moved to other keys in config.ini's [keys], level 0 plays
through to level 1's briefing on the new keys, the old ones do nothing, and an entry naming no key
is named in one line while its action keeps its key."""

import os

from harness import (CROSSHAIR, enemy_in_view_at_rest, enemy_picture, game_folder, level_0_result, run,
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


def test(args):
    enemy = enemy_picture()
    xvfb = Xvfb()
    folder = game_folder(args.build)
    with open(folder + "/config.ini", "a") as config:
        config.write(KEYS)
    try:
        with running_game(args, xvfb, folder=folder, clock=True) as game:
            game.wait_until("the intro", game.shows_intro)
            assert game.error_text().splitlines() == [
                "krellwick: %s/config.ini: [keys] all_jump = NOPE is not a key name; all_jump keeps M"
                % os.path.realpath(folder)], "the game said: %s" % game.error_text()

            # Seen and let go, SPACE leaves the intro showing.
            game.press("space")
            assert game.shows_intro(game.screenshot()), "SPACE still leaves the intro"
            game.hold_until("i", "the menu", game.shows_menu)
            game.hold_until("Return", "level 0's briefing", game.shows_briefing)
            game.hold_until("i", "play", game.shows_play)

            # By the camera's x, which the jump that ended the briefing leaves as it is.
            assert game.stands("d", grid_key="F2"), "D still walks"
            game.point_at(200, 150)   # the crosshair away from the readout
            game.xdotool("keydown", "F1")
            try:
                game.run_on("the game to see F1 held")
                shown = game.camera_x(game.screenshot())
            finally:
                game.xdotool("keyup", "F1")
            assert shown is None, "F1 still shows the readout"
            game.walks("j to walk the player", "j", grid_key="F2")

            left, top = enemy_in_view_at_rest(game, enemy, lambda: game.xdotool("keydown", "l"),
                                              lambda: game.xdotool("keyup", "l"))
            game.point_until_followed(left + 3, top + 3, lambda s: game.sees(s, left + 5, top + 3, CROSSHAIR, 24))
            game.click_until("level 0's result screen", level_0_result(game))
            game.hold_until("Return", "level 1's briefing", game.shows_briefing)
            game.quit_with_escape()
    finally:
        xvfb.close()


run(test)

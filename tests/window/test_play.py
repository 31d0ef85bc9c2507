# SPDX-License-Identifier: MIT
"""test_play.py: a player starts a game, leaves the briefing, walks to the level 0 enemy, shoots it,
sees the result screen with the score and goes on to level 1's briefing; ESC ends with 0.

This is the proof that the pointer, the crosshair, the hit test and the drawing agree.
"""

from harness import LIGHT_BLUE, LIGHT_RED, clear_level_0, enemy_picture, run, running_game
from pictures import find_picture, read_number
from x_server import Xvfb


def test(args):
    enemy = enemy_picture()
    xvfb = Xvfb()
    try:
        with running_game(args, xvfb, clock=True) as game:
            result = clear_level_0(game, enemy)
            assert game.any_in(result, 70, 75, 200, 82, LIGHT_RED, 24), "no time-bonus line on level 0's result"
            assert read_number(game, result, 160 - 8, 5, LIGHT_BLUE, 2) == 10, "the HUD's score is not 10"
            assert find_picture(game, result, enemy, 170, 148, 319, 158) is None, "the enemy is still drawn"

            game.hold_until("Return", "level 1's briefing", game.shows_briefing)

            game.quit_with_escape()
    finally:
        xvfb.close()


run(test)

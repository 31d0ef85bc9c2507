# SPDX-License-Identifier: MIT
"""test_play.py: a player starts a game, leaves the briefing, walks to the level 0 enemy, shoots it,
sees the result screen with the score and goes on to level 1's briefing; ESC ends with 0.

This is the proof that the pointer, the crosshair, the hit test and the drawing agree.
"""

import os
import time

from harness import (BRIEFING_BACKDROP, CROSSHAIR, LIGHT_RED, Xvfb, find_picture, load_picture, read_number,
                     run, running_game)

LIGHT_BLUE = (120, 120, 255)


def enemy_picture(build):
    source = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
    return load_picture(os.path.join(source, "images", "17_enemy.px"), os.path.join(source, "palette.txt"))


def test(args):
    enemy = enemy_picture(args.build)
    xvfb = Xvfb()
    try:
        with running_game(args, xvfb) as game:
            game.to_play()

            # The crosshair stands under the pointer.
            game.point_at(200, 100)
            game.wait_for_crosshair(200, 100)

            # Walk right until the enemy, standing at the far end, comes into view.
            game.xdotool("keydown", "d")
            try:
                game.wait_until("the enemy in view", lambda s: find_picture(
                    game, s, enemy, 215, 148, 300, 158) is not None, timeout=60)
            finally:
                game.xdotool("keyup", "d")
            # He stops when D is let go; find the enemy where it stands now.
            time.sleep(0.3)
            screen = game.screenshot()
            at = find_picture(game, screen, enemy, 170, 148, 319, 158)
            assert at is not None, "the enemy left the view after the player stopped"
            left, top = at
            hit_x, hit_y = left + 3, top + 3   # the enemy's hit point, 1 right of and 3 above its feet

            game.point_at(hit_x, hit_y)
            game.wait_until("the crosshair on the enemy", lambda s: game.sees(s, hit_x + 2, hit_y, CROSSHAIR, 24))
            game.click(1)

            result = game.wait_until("level 0's result screen", lambda s: read_number(
                game, s, 70 + 8 * len("Total Score: "), 105, LIGHT_RED, 2) == 10)
            assert game.any_in(result, 70, 75, 200, 82, LIGHT_RED, 24), "no time-bonus line on level 0's result"
            assert read_number(game, result, 160 - 8, 5, LIGHT_BLUE, 2) == 10, "the HUD's score is not 10"
            assert find_picture(game, result, enemy, 170, 148, 319, 158) is None, "the enemy is still drawn"

            game.press("Return")
            game.wait_until("level 1's briefing", lambda s: game.sees(s, 5, 120, BRIEFING_BACKDROP, 6)
                            and game.any_in(s, 60, 35, 260, 42, LIGHT_RED, 24))

            game.quit_with_escape()
    finally:
        xvfb.close()


run(test)

# SPDX-License-Identifier: MIT
"""test_screens.py: the real program in a window: intro, menu moves, START GAME, the game screen, ESC."""

from harness import BRIEFING_BACKDROP, GAME_BACKGROUND, WHITE, run, running_game
from x_server import Xvfb


def test(args):
    xvfb = Xvfb()
    try:
        with running_game(args, xvfb) as game:
            game.wait_until("the intro's blue screen", game.shows_intro)
            game.wait_until("the intro's title", lambda s: game.any_in(s, 140, 220, 180, 227, (255, 100, 100), 24))

            menu = game.hold_until("space", "the menu", game.shows_menu)
            assert game.any_in(menu, 190, 170, 230, 177, WHITE), "HIGH SCORE is not drawn in white"

            # Each key is held until its move shows, and let go before the next: held, it moves once.
            for key, row, name in (("Down", 170, "HIGH SCORE"), ("Down", 180, "QUIT GAME"),
                                   ("Up", 170, "HIGH SCORE again"), ("Up", 160, "START GAME again")):
                game.hold_until(key, "%s selected" % name, lambda s, row=row: game.row_selected(s, row) and not any(
                    game.row_selected(s, other) for other in (160, 170, 180) if other != row))

            game.hold_until("Return", "the game screen", lambda s: game.sees(s, 300, 120, GAME_BACKGROUND, 8)
                            or game.sees(s, 300, 120, BRIEFING_BACKDROP, 8))
            game.quit_with_escape()
    finally:
        xvfb.close()

run(test)

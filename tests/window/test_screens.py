# SPDX-License-Identifier: MIT
"""test_screens.py: the real program in a window: intro, menu moves, START GAME, the game screen, ESC."""

from harness import (BLACK, BRIEFING_BACKDROP, GAME_BACKGROUND, INTRO_BLUE, LIGHT_RED, WHITE, Xvfb,
                     run, running_game)


def row_selected(game, screen, y):
    """A menu row is selected when its light-red text starts at x 185."""
    return game.any_in(screen, 185, y, 200, y + 7, LIGHT_RED, 24)


def test(args):
    xvfb = Xvfb()
    try:
        with running_game(args, xvfb) as game:
            game.wait_until("the intro's blue screen", lambda s: game.sees(s, 300, 5, INTRO_BLUE))
            game.wait_until("the intro's title", lambda s: game.any_in(s, 140, 220, 180, 227, (255, 100, 100), 24))

            game.press("space")
            menu = game.wait_until("the menu", lambda s: game.sees(s, 300, 5, BLACK) and row_selected(game, s, 160))
            assert game.any_in(menu, 190, 170, 230, 177, WHITE), "HIGH SCORE is not drawn in white"

            game.press("Down")
            game.wait_until("HIGH SCORE selected",
                            lambda s: row_selected(game, s, 170) and not row_selected(game, s, 160))
            game.press("Down")
            game.wait_until("QUIT GAME selected", lambda s: row_selected(game, s, 180))
            game.press("Up")
            game.press("Up")
            game.wait_until("START GAME selected again", lambda s: row_selected(game, s, 160))

            game.press("Return")
            game.wait_until("the game screen", lambda s: game.sees(s, 300, 120, GAME_BACKGROUND, 8)
                            or game.sees(s, 300, 120, BRIEFING_BACKDROP, 8))
            game.quit_with_escape()
    finally:
        xvfb.close()

run(test)

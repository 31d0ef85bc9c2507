# SPDX-License-Identifier: MIT
"""test_taps.py: instant taps (xdotool key: the press and the release sent at once, so that both
reach the game between two of its ticks) act every time: SPACE leaves the intro, DOWN and UP move
over the menu, ENTER starts a game, SPACE ends the briefing and ESC ends the game in play, in six
games one after the other.  Each tap is sent once and never repeated: the test then waits for what
it must do."""

from harness import run, running_game
from x_server import Xvfb

GAMES = 6


def play_by_taps(game):
    """From the intro to the end of the game, each step one tap."""
    steps = [
        ("space", "the menu", game.shows_menu),
        ("Down", "HIGH SCORE selected", lambda s: game.row_selected(s, 170)),
        ("Up", "START GAME selected", lambda s: game.row_selected(s, 160)),
        ("Return", "level 0's briefing", game.shows_briefing),
        ("space", "play", game.shows_play),
    ]
    game.wait_until("the intro", game.shows_intro)
    for key, what, check in steps:
        game.xdotool("key", key)
        game.wait_until("%s after a tap of %s" % (what, key), check)
    game.xdotool("key", "Escape")
    status = game.wait_exit()
    assert status == 0, "a tap of ESC in play ended the game with %s: %s" % (status, game.error_text())


def test(args):
    xvfb = Xvfb()
    try:
        for number in range(GAMES):
            with running_game(args, xvfb) as game:
                try:
                    play_by_taps(game)
                except AssertionError as failure:
                    raise AssertionError("game %d: %s" % (number + 1, failure))
    finally:
        xvfb.close()
    print("%d games played by taps alone: SPACE, DOWN, UP, ENTER, SPACE and ESC acted every time" % GAMES)


run(test)

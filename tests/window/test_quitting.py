# SPDX-License-Identifier: MIT
"""test_quitting.py: ESC on the intro and on the menu, and "QUIT GAME", each end the program with 0."""

from harness import run, running_game
from x_server import Xvfb


def session(args, xvfb, steps):
    with running_game(args, xvfb) as game:
        game.wait_until("the intro", game.shows_intro)
        steps(game)
        status = game.wait_exit()
        assert status == 0, "ended with %s: %s" % (status, game.error_text())


def esc_on_intro(game):
    game.hold_until_exit("Escape")


def esc_on_menu(game):
    game.to_menu()
    game.hold_until_exit("Escape")


def quit_game(game):
    game.to_menu()
    game.hold_until("Up", "QUIT GAME selected", lambda s: game.row_selected(s, 180))
    game.hold_until_exit("Return")


def test(args):
    xvfb = Xvfb()
    try:
        for steps in (esc_on_intro, esc_on_menu, quit_game):
            try:
                session(args, xvfb, steps)
            except AssertionError as failure:
                raise AssertionError("%s: %s" % (steps.__name__, failure))
    finally:
        xvfb.close()


run(test)

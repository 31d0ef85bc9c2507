# SPDX-License-Identifier: MIT
"""test_watch.py: a run of the high-score table watched from the score page, inside the program: UP
puts the cursor on the run, ENTER plays its recording from the intro, ESC brings the page back with
that run selected (and does not also quit), the recording played to its end brings it back too,
the table is as it was, and ESC on the page quits with 0."""

import os
import shutil
import tempfile

from harness import BLACK, LIGHT_RED, clear_level_0, enemy_picture, run, running_game
from x_server import Xvfb

FIRST_RUN = (0, 18, 150, 24)   # the first run's line: rank, score, level, the start of the name


def first_run_selected(game, screen):
    """The score page (its title, "HIGH SCORE", in light red right of the portrait, black where the
    intro is blue) with its first run marked in light red, and neither of its own rows."""
    x1, y1, x2, y2 = FIRST_RUN
    return (game.sees(screen, 300, 5, BLACK) and game.any_in(screen, 190, 128, 270, 135, LIGHT_RED, 24)
            and game.any_in(screen, x1, y1, x2, y2, LIGHT_RED, 24) and not game.row_selected(screen, 160)
            and not game.row_selected(screen, 170))


def test(args):
    data_home = tempfile.mkdtemp(prefix="krellwick-watch-")
    env = {"XDG_DATA_HOME": data_home}
    table = os.path.join(data_home, "krellwick", "scores.txt")
    try:
        with Xvfb() as xvfb:
            with running_game(args, xvfb, env=env, clock=True) as game:
                clear_level_0(game, enemy_picture())
                game.quit_with_escape()
            kept = open(table).read()

            # The clock is the test's: the watched run's intro lasts a few of its ticks, which a
            # slow test would not see go by.
            with running_game(args, xvfb, env=env, clock=True) as game:
                game.to_menu()
                game.hold_until("Down", "HIGH SCORE selected", lambda s: game.row_selected(s, 170))
                game.hold_until("Return", "the score page", lambda s: game.row_selected(s, 160))
                game.hold_until("Up", "the run selected", lambda s: first_run_selected(game, s))

                with game.clock_held():
                    game.tap("Return")
                    game.run_ticks_until("the run's intro", game.shows_intro, step_ms=10)
                    game.run_ticks_until("the run's play", game.shows_play_from_start)
                game.hold_until("Escape", "the page back after ESC", lambda s: first_run_selected(game, s))
                assert game.stays(lambda s: first_run_selected(game, s)), "the page went after ESC"
                assert game.process.poll() is None, "the ESC that ended the watch ended the program"
                print("ENTER on the run played it from the intro; ESC brought the page back")

                with game.clock_held():
                    game.tap("Return")
                    game.run_ticks_until("the run's intro again", game.shows_intro, step_ms=10)
                    game.run_ticks_until("the page back at the recording's end",
                                         lambda s: first_run_selected(game, s), step_ms=500)
                print("played to its end, the run brought the page back by itself")

                game.quit_with_escape()
                assert game.error_text() == "", "standard error: %r" % game.error_text()
            assert open(table).read() == kept, "watching a run changed the table"
            print("ESC on the page quit with 0; the table is as it was")
    finally:
        shutil.rmtree(data_home, ignore_errors=True)


run(test)

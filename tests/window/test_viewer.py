# SPDX-License-Identifier: MIT
"""test_viewer.py: a recorded run of level 0 watched with --replay and the viewer's keys: the time bar
shows after a key and goes away again, SPACE pauses with the picture still (once, however long it is
held), HOME goes back to the intro, END to the recorded result screen, LEFT back into play, and + up
to 16x; after each the replay plays out with every checkpoint holding and ends with 0."""

import concurrent.futures
import time

from harness import (LIGHT_BLUE, LIGHT_RED, WHITE, RESULT_TEXT, clear_level_0, enemy_picture, failure_text,
                     fresh_folder, report, run, running_game)
from pictures import read_number
from x_server import Xvfb

BAR_GREY = (60, 60, 60)   # the time bar's track, lit in light red as far as the replay has come


def bar_shows(game, screen):
    """The bar's both ends on the bottom row, and its line's white text above them."""
    ends = all(game.sees(screen, x, 239, BAR_GREY, 12) or game.sees(screen, x, 239, LIGHT_RED, 24)
               for x in (0, 319))
    return ends and game.any_in(screen, 100, 229, 220, 236, WHITE, 24)


def record_level_0(args, xvfb, folder):
    """Level 0 played to its result screen under --record; returns the result texts."""
    with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--record", "run.demo"],
                      clock=True) as game:
        clear_level_0(game, enemy_picture())
        # Two seconds of ticks on the result screen, so that the last second shows it.
        with game.clock_held():
            game.run_ticks(2000)
            wanted = game.text_pixels(game.screenshot(), RESULT_TEXT)
        game.quit_with_escape()
    assert wanted, "no result text on the recorded screen"
    return wanted


def reach_the_end(game, what):
    """The replay plays out and ends with 0: every checkpoint of the recording held, the last one,
    at the result screen, included."""
    status = game.wait_exit()
    assert status == 0, "after %s the replay ended with %s: %s" % (what, status, game.error_text())
    assert game.error_text() == "", "after %s the replay said: %s" % (what, game.error_text())


def in_play(game, screen):
    """Level 0's play before the shot: the HUD's score 0 (centred on x 160), and no briefing."""
    return read_number(game, screen, 156, 5, LIGHT_BLUE, 1) == 0 and not game.shows_briefing(screen)


def check_bar_pause_and_seeks(args, xvfb, folder, wanted):
    # The clock held from the start: the replay runs only by the ticks the test gives it.
    with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--replay", "run.demo"],
                      clock="held") as game:
        for _ in range(100):
            if in_play(game, game.screenshot()):
                break
            game.run_ticks(250)
        else:
            raise AssertionError("no play in the replay's first 25 s")
        assert not bar_shows(game, game.screenshot()), "the bar shows before any key"
        # + and - leave the speed at 1x; the bar shows for two seconds after them, and then goes.
        game.xdotool("key", "plus", "minus")
        game.run_ticks(1)
        assert bar_shows(game, game.screenshot()), "no bar after + and -"
        game.run_ticks(1900)
        assert bar_shows(game, game.screenshot()), "the bar went within two seconds of + and -"
        game.run_ticks(200)
        assert not bar_shows(game, game.screenshot()), "the bar still shows two seconds after + and -"

        # Paused, the picture stands still while the clock runs on.  Held for 2 s, past the
        # desktop's key repeat (660 ms), SPACE pauses once: its repeats would go on and off.
        game.xdotool("keydown", "space")
        try:
            first = game.wait_until("the bar of the pause", lambda s: bar_shows(game, s))
            game.clock.release()
            held_until = time.monotonic() + 2
            while time.monotonic() < held_until:
                assert game.picture_bytes(game.screenshot()) == game.picture_bytes(first), \
                    "the picture moved, SPACE held"
        finally:
            game.xdotool("keyup", "space")
        game.run_on()
        assert game.picture_bytes(game.screenshot()) == game.picture_bytes(first), "the paused picture moved"

        game.tap("Home")
        game.wait_until("the intro at the start", game.shows_intro)
        game.tap("End")
        game.wait_until("the result screen in the last second",
                        lambda s: game.text_pixels(s, RESULT_TEXT) == wanted)
        game.tap("Left")
        game.wait_until("the picture 10 s before", lambda s: game.text_pixels(s, RESULT_TEXT) != wanted)
        game.run_on()
        assert game.process.poll() is None, "the paused replay ended"
        # On at 16x, so that the last ten seconds play out in one.
        game.tap("plus", "plus", "plus", "plus")
        game.tap("space")
        reach_the_end(game, "pausing and seeking")


def check_fast(args, xvfb, folder):
    with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--replay", "run.demo"]) as game:
        game.tap("plus", "plus", "plus", "plus")
        reach_the_end(game, "16x")


@failure_text
def on_its_server(check, *args):
    with Xvfb() as xvfb:
        check(args[0], xvfb, *args[1:])


def test(args):
    with Xvfb() as xvfb, fresh_folder(args.build) as folder:
        wanted = record_level_0(args, xvfb, folder)
        # The two replays side by side, each on its server.
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            seeks = pool.submit(on_its_server, check_bar_pause_and_seeks, args, folder, wanted)
            fast = pool.submit(on_its_server, check_fast, args, folder)
            report([("the bar, the pause and the seeks", seeks.result()), ("16x", fast.result())])


run(test)

# SPDX-License-Identifier: MIT
"""test_viewer.py: a recorded run of level 0 watched with --replay and the viewer's keys: the time bar
shows after a key and goes away again, SPACE pauses with the picture still (once, however long it is
held), HOME goes back to the intro, END to the recorded result screen, LEFT back into play, + up to
16x and = as +; after each the replay plays out with every checkpoint holding, stops on its last
frame, paused, and ends with 0 on ESC, while one nobody touches ends by itself.  In a recording of
2^31 - 1 ticks a seek to its end shows its progress on the bar and gives way to SPACE, HOME, ESC and
the close button; under a storm of viewer keys ESC still ends the replay at once."""

import concurrent.futures
import os
import random
import subprocess
import time

from harness import (LIGHT_RED, WHITE, PICTURE_H, PICTURE_W, RESULT_TEXT,
                     clear_level_0, enemy_picture, failure_text, fresh_folder, report, run, running_game,
                     test_seed)
from x_server import Xvfb

BAR_GREY = (60, 60, 60)   # the time bar's track, lit in light red as far as the replay has come
LONGEST = 2147483647      # the ticks a recording may hold at most: 596 hours


def bar_shows(game, screen):
    """The bar's both ends on the bottom row, and its line's white text above them."""
    ends = all(game.sees(screen, x, 239, BAR_GREY, 12) or game.sees(screen, x, 239, LIGHT_RED, 24)
               for x in (0, 319))
    return ends and game.any_in(screen, 100, 229, 220, 236, WHITE, 24)


def bar_text(game, screen):
    """The white pixels of the bar's line: the time, the length, the speed and the pause."""
    return frozenset((x, y) for y in range(229, 237) for x in range(24, 296)
                     if game.sees(screen, x, y, WHITE, 24))


def picture(game, screen):
    return [game.picture_rgb(screen, x, y) for y in range(PICTURE_H) for x in range(PICTURE_W)]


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


def hold_the_end(game, what):
    """A replay a key has touched plays out and stops on its last frame, with the bar lit to its end,
    until ESC ends it with 0, every checkpoint held."""
    # The bar is lit to its last pixel a few ticks before the end, which a slow pass may show.
    game.wait_until("the bar lit to its end after %s" % what,
                    lambda s: bar_shows(game, s) and game.sees(s, 319, 239, LIGHT_RED, 24))
    game.run_on()
    assert game.stays(lambda s: picture(game, s)), "the last frame moved after %s" % what
    assert game.process.poll() is None, "the replay ended by itself after %s" % what
    game.quit_with_escape()
    assert game.error_text() == "", "after %s the replay said: %s" % (what, game.error_text())


def check_bar_pause_and_seeks(args, xvfb, folder, wanted):
    # The clock held from the start: the replay runs only by the ticks the test gives it.
    with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--replay", "run.demo"],
                      clock="held") as game:
        game.run_ticks_until("the replay's play", game.shows_play_from_start, step_ms=250, most_ms=25000)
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
            game.wait_until("the bar of the pause", lambda s: bar_shows(game, s))
            first = game.whole_screenshot()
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
        hold_the_end(game, "pausing and seeking")


def check_fast(args, xvfb, folder):
    with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--replay", "run.demo"]) as game:
        game.tap("plus", "plus", "plus", "plus")
        hold_the_end(game, "16x")


def check_untouched(args, xvfb, folder):
    with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--replay", "run.demo"]) as game:
        reach_the_end(game, "no key")


def check_equal_is_plus(args, xvfb, folder):
    """Paused, the bar's line changes with the speed alone: = gives what + gives.  The clock is held:
    the replay stays at its start however slow the test."""
    with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--replay", "run.demo"],
                      clock="held") as game:
        game.wait_until("the intro", game.shows_intro)
        game.tap("space")
        at_1x = bar_text(game, game.wait_until("the bar of the pause", lambda s: bar_shows(game, s)))
        game.tap("equal")
        at_2x = bar_text(game, game.wait_until("the speed after =", lambda s: bar_text(game, s) != at_1x))
        game.tap("minus")
        game.wait_until("1x again after -", lambda s: bar_text(game, s) == at_1x)
        game.tap("plus")
        game.wait_until("after +, the line = gave", lambda s: bar_text(game, s) == at_2x)
        game.quit_with_escape()


def write_longest(folder):
    with open(os.path.join(folder, "longest.rec"), "w") as out:
        out.write("krellwick-recording 2\ngame 1.1\nrules 1\nplay %d\nend %d\n" % (LONGEST, LONGEST))


def seek_shows_progress(game, what):
    """Frame after frame, the bar's line tells a seek's progress: it changes again and again."""
    seen = bar_text(game, game.wait_until("the bar of %s" % what, lambda s: bar_shows(game, s)))
    for _ in range(3):
        seen = bar_text(game, game.wait_until("%s getting on" % what, lambda s: bar_text(game, s) != seen))


def check_long_seek(args, xvfb, folder):
    """END in a recording of 2^31 - 1 ticks: a seek of 596 hours of play, which goes in steps."""
    with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--replay", "longest.rec"]) as game:
        game.wait_until("the intro", game.shows_intro)
        # Paused at the start: the bar's line as it reads at tick 0.
        game.tap("space", "Home")
        start = bar_text(game, game.wait_until("the bar of the pause", lambda s: bar_shows(game, s)))
        game.tap("End")
        seek_shows_progress(game, "the seek to the end")
        # HOME takes over: the replay at its start, still paused, as before the seek.
        game.tap("Home")
        game.wait_until("the start after HOME", lambda s: bar_text(game, s) == start)
        # SPACE takes over too: it pauses where the seek has got to.
        game.tap("space")
        game.tap("End")
        seek_shows_progress(game, "the second seek")
        game.tap("space")
        assert game.stays(lambda s: bar_text(game, s)), "SPACE left the seek under way"
        game.tap("End")
        seek_shows_progress(game, "the third seek")
        game.quit_with_escape()

    with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--replay", "longest.rec"]) as game:
        game.wait_until("the intro", game.shows_intro)
        game.tap("End")
        seek_shows_progress(game, "the seek to the end")
        game.request_close()
        status = game.wait_exit()
        assert status == 0, "the close button ended the seek with %s: %s" % (status, game.error_text())


def check_key_storm(args, xvfb, folder):
    """At 16x, three xdotools tap viewer keys as fast as they can (some 6000 a second in all) in the
    recording of 2^31 - 1 ticks, and go on until the test stops them.  Once the replay is seen
    taking them, ESC is held: the replay ends in the storm, however many of its keys have queued
    up, however slow the machine."""
    generator = random.Random(test_seed(31))
    names = ["Right", "Left", "Prior", "Next", "Home", "End", "space", "equal", "plus", "minus"]
    storms = [[generator.choice(names) for _ in range(3000)] for _ in range(3)]
    with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--replay", "longest.rec"]) as game:
        game.wait_until("the intro", game.shows_intro)
        game.tap("plus", "plus", "plus", "plus")
        tappers = [subprocess.Popen(["sh", "-c", 'while xdotool key --delay 0 "$@"; do :; done', "storm"] + storm,
                                    env=xvfb.env(), start_new_session=True) for storm in storms]
        try:
            # The replay is taking the storm's keys: its bar's line changes, again and again.
            seek_shows_progress(game, "the storm")
            status = game.hold_until_exit("Escape")
        finally:
            for t in tappers:
                os.killpg(t.pid, 9)
                t.wait()
        assert status == 0, "ESC in the storm ended the replay with %s: %s" % (status, game.error_text())
    print("ESC ended the replay in a storm of viewer keys that went on until the test stopped it")


@failure_text
def on_its_server(check, *args):
    with Xvfb() as xvfb:
        check(args[0], xvfb, *args[1:])


def test(args):
    with Xvfb() as xvfb, fresh_folder(args.build) as folder:
        wanted = record_level_0(args, xvfb, folder)
        write_longest(folder)
        # The replays side by side, each on its server.
        checks = [("the bar, the pause and the seeks", check_bar_pause_and_seeks, (folder, wanted)),
                  ("16x", check_fast, (folder,)),
                  ("untouched", check_untouched, (folder,)),
                  ("= as +", check_equal_is_plus, (folder,)),
                  ("the longest seek", check_long_seek, (folder,)),
                  ("a storm of keys", check_key_storm, (folder,))]
        with concurrent.futures.ThreadPoolExecutor(len(checks)) as pool:
            done = [(name, pool.submit(on_its_server, check, args, *rest)) for name, check, rest in checks]
            report([(name, future.result()) for name, future in done])


run(test)

# SPDX-License-Identifier: MIT
"""test_pauses.py: after a pause of any length the game draws again and quits on ESC, having caught up
the pause's first ten seconds of ticks, and no more.

The pause is simulated, on a clock the test sets: the game runs with the clock_jump library preloaded,
which holds its monotonic clock still, so that the ticks it counts from that clock come only as the
test moves it.  The game is stopped, its clocks are moved forward by the length of the pause, and it
runs on: it sees the gap a real pause would leave.  The intro's tag rises 7 pixels a second of ticks
(0.007 a tick), so its rise across the pause tells, to the pixel, how many ticks the game caught up,
however slow the machine.  The pauses go in parallel, each game on an X server of its own.
"""

import concurrent.futures
import signal
import time

from harness import run, running_game
from processes import PATIENCE, forbid_core_dumps
from x_server import Xvfb

CATCH_UP_SECONDS = 10      # catch_up_limit, in seconds
RISE_PER_SECOND = 7        # pixels per second of ticks

# Pauses, in seconds: one shorter than the catch-up, one just under 1800 s, and longer ones.
PAUSES = [5, 28 * 60, 40 * 60, 75 * 60, 100 * 60]

RED_TAG = (255, 100, 100)


def tag_top(game, screen):
    """The top row of the red "[KRWK]" tag, the highest red text of the intro."""
    for y in range(240):
        if any(game.sees(screen, x, y, RED_TAG, 24) for x in range(136, 185)):
            return y
    return None


def settled_tag_top(game):
    """The tag's top once two looks, with the game run on between them, find it in the same row."""
    at, deadline = None, time.monotonic() + PATIENCE
    while True:
        before = at
        game.frames_taken("the game to draw the tag")
        at = tag_top(game, game.screenshot())
        if at is not None and at == before:
            return at
        assert time.monotonic() < deadline, "the tag never stood still"


def stopped(pid):
    return open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()[0] == "T"


def one_pause(args, pause):
    """The tag's rise in pixels across a pause of pause seconds, with the game's clock held."""
    xvfb = Xvfb(size=(640, 480))
    try:
        with running_game(args, xvfb, clock=True) as game:
            game.wait_until("the intro's tag", lambda s: game.shows_intro(s) and tag_top(game, s) is not None)
            game.clock.hold()
            game.frames_taken("the game to take the ticks due when its clock stopped")
            before = settled_tag_top(game)

            pid = game.process.pid
            game.process.send_signal(signal.SIGSTOP)
            deadline = time.monotonic() + PATIENCE
            while not stopped(pid):
                assert time.monotonic() < deadline, "the game did not stop"
                time.sleep(0.005)
            game.clock.jump(pause)
            game.process.send_signal(signal.SIGCONT)

            # The caught-up ticks come before the next frame, and then no more: the clock stands.
            game.wait_until("a frame after the pause", lambda s: tag_top(game, s) != before)
            after = settled_tag_top(game)
            game.quit_with_escape()
            return before - after
    finally:
        xvfb.close()


def test(args):
    forbid_core_dumps()
    with concurrent.futures.ThreadPoolExecutor(len(PAUSES)) as pool:
        rises = list(pool.map(lambda pause: one_pause(args, pause), PAUSES))
    failures = []
    for pause, rise in zip(PAUSES, rises):
        wanted = RISE_PER_SECOND * min(pause, CATCH_UP_SECONDS)
        print("pause %5d s: drew again, ended on ESC, the tag rose %d px (%d wanted: %.1f s of ticks)" % (
            pause, rise, wanted, rise / RISE_PER_SECOND))
        # Each reading of the tag is truncated to a pixel; a wrong catch-up lies 35 pixels and more away.
        if abs(rise - wanted) > 1:
            failures.append("after a pause of %d s the game caught up %.1f s, not %d s" % (
                pause, rise / RISE_PER_SECOND, min(pause, CATCH_UP_SECONDS)))
    assert not failures, "; ".join(failures)


run(test)

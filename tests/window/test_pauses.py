# SPDX-License-Identifier: MIT
"""test_pauses.py: after a pause of any length the game draws again and quits on ESC within a second,
having caught up the pause's first ten seconds only.

The pause is simulated: the game runs with the clock_jump library preloaded, is stopped, its clocks are
moved forward by the length of the pause, and it runs on.  The library's timer then sees the gap a real
pause would leave: up to about 1800 s it delivers every tick of it, beyond that its count of time wraps.
The intro's tag rises 7 pixels a second (0.007 per tick), so its rise across the pause tells how many
ticks the game caught up.

The second is the game's own part of the answer.  A loaded machine adds to it the time the game, the X
server and the test wait for a processor, so each game first answers a short stop (5 s, which the timer
keeps time through), and the pause's answer must come within a second of that one's.
"""

import os
import signal
import struct
import tempfile
import time

from harness import run, running_game
from processes import PATIENCE, forbid_core_dumps, preload_env
from x_server import Xvfb

CATCH_UP_SECONDS = 10      # catch_up_limit, in seconds
RISE_PER_SECOND = 7        # pixels per second of ticks
ANSWER_SECONDS = 1.0
SHORT_STOP = 5             # the reference: seconds the clocks move in the first stop

# Pauses, in seconds: one shorter than the catch-up, one just under the library's 1800 s, then
# gaps its timer wraps to a negative count (2400, 6000) and to a positive one (4500: as 900 s).
PAUSES = [5, 28 * 60, 40 * 60, 75 * 60, 100 * 60]

RED_TAG = (255, 100, 100)


def tag_top(game, screen):
    """The top row of the red "[KRWK]" tag, the highest red text of the intro."""
    for y in range(240):
        if any(game.sees(screen, x, y, RED_TAG, 24) for x in range(136, 185)):
            return y
    return None


def timed_screenshot(game):
    """A screenshot and the moment it was taken: the middle of xwd's run."""
    start = time.monotonic()
    screen = game.screenshot()
    return screen, (start + time.monotonic()) / 2


def stopped(pid):
    return open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()[0] == "T"


def stop_and_go(game, jump, offset):
    """Stops the game, moves its clocks to offset seconds ahead and lets it go on.  Returns (seconds
    until a screenshot has shown a new frame, the tag's rise beyond the running time, in seconds of
    ticks, or None)."""
    pid = game.process.pid
    before, seen_before = timed_screenshot(game)
    top_before = tag_top(game, before)

    game.process.send_signal(signal.SIGSTOP)
    deadline = time.monotonic() + PATIENCE
    while not stopped(pid):
        assert time.monotonic() < deadline, "the game did not stop"
        time.sleep(0.005)
    stopped_at = time.monotonic()
    frozen = game.screenshot()
    os.pwrite(jump.fileno(), struct.pack("=q", offset), 0)
    game.process.send_signal(signal.SIGCONT)
    resumed = time.monotonic()

    # The stop's ticks come before the next frame, and every stop here lifts the tag and the title
    # below it by more than 30 pixels: none of their red is left in their old rows.  (Other pixels
    # may change sooner: the frame the stop cut short.)  Screenshots back to back; the time is the
    # end of the first that shows the new frame.
    top_frozen = tag_top(game, frozen)
    while True:
        after, seen_after = timed_screenshot(game)
        if not any(game.sees(after, x, y, RED_TAG, 24)
                   for y in range(top_frozen, top_frozen + 18) for x in range(136, 185)):
            break
        assert seen_after - resumed < PATIENCE, "no new frame within %d s" % PATIENCE
    frame_back = time.monotonic() - resumed

    running = (seen_after - seen_before) - (resumed - stopped_at)
    top_after = tag_top(game, after)
    risen = (top_before - top_after) / RISE_PER_SECOND - running if top_after is not None else None
    return frame_back, risen


def one_pause(args, pause):
    """Returns (the short stop's answer and its catch-up, the pause's answer and its catch-up, seconds
    until the end on ESC)."""
    xvfb = Xvfb(size=(640, 480))
    jump = tempfile.NamedTemporaryFile(prefix="krellwick-clock-")
    jump.write(struct.pack("=q", 0))
    jump.flush()
    env = preload_env(args.build, "clock_jump", KRELLWICK_CLOCK_JUMP_FILE=jump.name)
    try:
        with running_game(args, xvfb, env=env) as game:
            game.wait_until("the intro's tag", lambda s: game.shows_intro(s) and tag_top(game, s) is not None)
            short = stop_and_go(game, jump, SHORT_STOP)
            paused = stop_and_go(game, jump, SHORT_STOP + pause)
            ended_from = time.monotonic()
            game.quit_with_escape()
            return short, paused, time.monotonic() - ended_from
    finally:
        jump.close()
        xvfb.close()


def test(args):
    forbid_core_dumps()
    # One at a time: pauses side by side would slow each other.
    results = [one_pause(args, pause) for pause in PAUSES]
    failures = []

    def caught_up_right(what, risen, wanted, answer):
        # The frame the second screenshot shows was drawn at some moment of the answer, and each
        # reading of the tag is to a pixel (1/7 s): the answer's length and half a second of slack.
        # A wrong catch-up lies 5 s and more away (0, 10, or the pause's whole length).
        if risen is None or abs(risen - wanted) > answer + 0.5:
            failures.append("after %s the game caught up %s s, not %d s" % (what, risen, wanted))

    for pause, ((short_back, short_risen), (frame_back, risen), ended) in zip(PAUSES, results):
        print("pause %5d s: a new frame after %4.0f ms (after the short stop %4.0f ms), ended on ESC in %4.0f ms,"
              " caught up %s s" % (pause, 1000 * frame_back, 1000 * short_back, 1000 * ended,
                                    "?" if risen is None else "%.1f" % risen))
        caught_up_right("the short stop", short_risen, SHORT_STOP, short_back)
        caught_up_right("a pause of %d s" % pause, risen, min(pause, CATCH_UP_SECONDS), frame_back)
        if frame_back > short_back + ANSWER_SECONDS:
            failures.append("after a pause of %d s the first frame came after %.2f s, %.2f s after the short "
                            "stop" % (pause, frame_back, short_back))
        if ended > short_back + ANSWER_SECONDS:
            failures.append("after a pause of %d s ESC took %.2f s to end the game, a frame %.2f s after the "
                            "short stop" % (pause, ended, short_back))
    assert not failures, "; ".join(failures)


run(test)

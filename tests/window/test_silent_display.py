# SPDX-License-Identifier: MIT
"""test_silent_display.py: a display that takes the connection and never answers ends the game within a
few seconds, with status 1 and one line on standard error that names the display."""

import contextlib
import time

from faults import SilentDisplay
from harness import fresh_folder, run
from processes import Ending, forbid_core_dumps, run_to_end

ANSWER_SECONDS = 5         # display_answer_seconds
# From the game's connection to its end: the wait, then a line written and the process ended,
# which a loaded machine may stretch by a second or two, never by this much.
SLACK_SECONDS = 5


def test(args):
    forbid_core_dumps()
    with contextlib.closing(SilentDisplay()) as display, fresh_folder(args.build) as folder:
        started = time.monotonic()
        result = run_to_end(args.program, folder=folder, env=display.env())
        ended = started + result.seconds
        lines = result.stderr.splitlines()
        assert display.first_at is not None, "the game never connected to the display"
        waited = ended - display.first_at
        print("ended with %s %.2f s after it connected (%.2f s after it started): %s" % (
            result.ending, waited, result.seconds, lines))
        assert result.ending == Ending("exited", 1), "a silent display ended the game with %s" % result.ending
        # The wait is on the clock by design, counted from before the connection: not much more
        # than its 5 s from the connection on.
        assert waited < ANSWER_SECONDS + SLACK_SECONDS, \
            "the game took %.1f s after connecting to give up on a silent display" % waited
        assert len(lines) == 1 and display.display in lines[0] and "does not answer" in lines[0], \
            "the message was %r" % lines


run(test)

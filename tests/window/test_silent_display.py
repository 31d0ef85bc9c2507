# SPDX-License-Identifier: MIT
"""test_silent_display.py: a display that takes the connection and never answers ends the game by its
bound on the display's answer, with status 1 and one line on standard error that names the display
and the bound.  The bound is set to a second through its test hook, so the test does not wait out
the designed five."""

import contextlib

from faults import SilentDisplay
from harness import fresh_folder, run
from processes import Ending, forbid_core_dumps, run_to_end

ANSWER_MS = 1000


def test(args):
    forbid_core_dumps()
    with contextlib.closing(SilentDisplay()) as display, fresh_folder(args.build) as folder:
        result = run_to_end(args.program, folder=folder,
                            env=dict(display.env(), KRELLWICK_TEST_DISPLAY_ANSWER_MS=str(ANSWER_MS)))
        lines = result.stderr.splitlines()
        print("ended with %s after %.2f s: %s" % (result.ending, result.seconds, lines))
        assert display.first_at is not None, "the game never connected to the display"
        assert result.ending == Ending("exited", 1), "a silent display ended the game with %s" % result.ending
        said = "%s does not answer (waited %d s)" % (display.display, ANSWER_MS // 1000)
        assert len(lines) == 1 and said in lines[0], "the message was %r, not one line with %r" % (lines, said)


run(test)

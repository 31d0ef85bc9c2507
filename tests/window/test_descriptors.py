# SPDX-License-Identifier: MIT
"""test_descriptors.py: the game started with standard input, output or error closed opens /dev/null
in their place, so no file of its own lands on descriptor 0, 1 or 2: the archive is not refused, and
a line the game says (here about config.ini's scale) never goes into the recording."""

import os

from faults import exited, run_program
from harness import Game, fresh_folder, run
from x_server import Xvfb

# (what, the descriptors closed at start)
TABLE = [
    ("standard input closed", (0,)),
    ("standard output closed", (1,)),
    ("standard error closed", (2,)),
    ("input and output closed", (0, 1)),
    ("all three closed", (0, 1, 2)),
]

# A config.ini whose scale the game says it cannot read, at start-up, once the recording is open.
SAYS_A_LINE = "[graphics]\nfullscreen = 0\nscale = banana\n"


def closing(fds):
    def close():
        for fd in fds:
            os.close(fd)
    return close


def check(args, xvfb, what, fds):
    with fresh_folder(args.build, config=False) as folder:
        with open(os.path.join(folder, "config.ini"), "w") as out:
            out.write(SAYS_A_LINE)
        game = Game(args.program, folder, xvfb, options=["--record", "run.demo"], preexec=closing(fds))
        try:
            game.wait_for_window()
            game.wait_until("the intro", game.shows_intro)
            game.quit_with_escape()
        finally:
            game.close()
        text = open(os.path.join(folder, "run.demo"), errors="replace").read()
        assert text.startswith("krellwick-recording "), "%s: the recording begins %r" % (what, text[:60])
        assert "krellwick:" not in text, "%s: a message went into the recording" % what
        replayed = run_program(args.program, folder, ["--timedemo", "run.demo"], env=xvfb.env())
        assert replayed.ending == exited(0), \
            "%s: the recording replays with %s: %r" % (what, replayed.ending, replayed.stderr)
        print("%-26s the archive loads, the recording is whole" % what)


def test(args):
    xvfb = Xvfb()
    try:
        for what, fds in TABLE:
            check(args, xvfb, what, fds)
    finally:
        xvfb.close()


run(test)

# SPDX-License-Identifier: MIT
"""test_bad_recordings.py: a recording that cannot be played, or a file that cannot be recorded into,
ends the program with status 1 and one line naming the file and what is wrong, before any window opens:
the same line comes without a display at all.  Never a signal, never a hang.

A case of each place a refusal comes from: the file, the reader, the rules, --timedemo, --record.
Every way a recording can be wrong, and the words for it, is the reader's headless test's
(tests/test_recording.cpp, and the rules' in tests/test_recorded_runs.cpp)."""

import os

from harness import fresh_folder, run
from processes import run_to_end
from x_server import Xvfb, no_display_env

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "recordings", "levels_0_to_2.rec")


def cases():
    """(name, options, file contents or a function making the file, words the message holds)."""
    good = open(SOURCE, "rb").read()

    def a_folder(path):
        os.mkdir(path)

    def sparse_65_mib(path):
        with open(path, "wb") as out:
            out.write(b"krellwick-recording 1\n")
            out.truncate(65 * 1024 * 1024)

    listing = [
        ("missing", None, "cannot read it: No such file or directory"),
        ("a folder", a_folder, "it is a folder"),
        ("65 MiB", sparse_65_mib, "it is larger than 64 MiB"),
        ("cut in the middle", good[:len(good) // 2], "cut short"),
        ("other rules", good.replace(b"krellwick-recording 1", b"krellwick-recording 2", 1)
         .replace(b"\ngame 1.0\n", b"\ngame 0.9\nrules 2\n", 1),
         "recorded by Krellwick 0.9 (rules 2), this is "),
    ]
    for name, make, words in listing:
        yield name, "--replay", make, words
    # The same reader serves --timedemo.
    yield "timedemo of a cut file", "--timedemo", good[:-30], "cut short"
    # A file that cannot be recorded into is refused before play, not lost after it.
    yield "recording into a folder", "--record", a_folder, "it is a folder"
    yield "recording into a missing folder", "--record", "no/such/folder", \
        "cannot create a file beside it: No such file or directory"


def test(args):
    xvfb = Xvfb()
    failures = []
    slowest = 0
    no_display = no_display_env()
    count = 0
    try:
        for name, option, make, words in cases():
            count += 1
            with fresh_folder(args.build) as folder:
                path = "bad.demo"
                if isinstance(make, str):
                    path = make
                elif isinstance(make, bytes):
                    with open(os.path.join(folder, path), "wb") as out:
                        out.write(make)
                elif make:
                    make(os.path.join(folder, path))
                wanted = "krellwick: %s: " % path
                # The same line without a display shows that the refusal comes before any window.
                for where, env in (("under X", xvfb.env()), ("without a display", no_display)):
                    try:
                        result = run_to_end(args.program, [option, path], folder=folder, env=env)
                    except AssertionError as failure:
                        failures.append("%s %s: %s" % (name, where, failure))
                        continue
                    slowest = max(slowest, result.seconds)
                    message = result.stderr
                    lines = message.splitlines()
                    if result.status != 1:
                        failures.append("%s %s: %s, not status 1: %r" % (name, where, result.ending, message))
                    elif len(lines) != 1 or not lines[0].startswith(wanted) or words not in lines[0]:
                        failures.append("%s %s: wanted one line '%s...%s', got %r" % (
                            name, where, wanted, words, message))
                print("%-36s %s" % (name, message.strip()[:110]))
                if option == "--record":
                    left = sorted(os.listdir(folder))
                    if left not in (["config.ini", "images.dat"], ["bad.demo", "config.ini", "images.dat"]):
                        failures.append("%s: left %s" % (name, left))
    finally:
        xvfb.close()
    assert not failures, "\n  ".join([""] + failures)
    print("%d bad recordings and places to record, each refused with status 1 before any window, "
          "with a display and without; the slowest took %.2f s" % (count, slowest))


run(test)

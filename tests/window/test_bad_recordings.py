# SPDX-License-Identifier: MIT
"""test_bad_recordings.py: a recording that cannot be played, or a file that cannot be recorded into,
ends the program with status 1 and one line naming the file and what is wrong, before any window opens:
the same line comes without a display at all.  Never a signal, never a hang."""

import os
import random

from harness import fresh_folder, run, test_seed
from processes import run_to_end
from x_server import Xvfb, no_display_env

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "recordings", "levels_0_to_2.rec")


def cases(seed):
    """(name, options, file contents or a function making the file, words the message holds); the
    random bytes from seed."""
    good = open(SOURCE, "rb").read()
    lines = good.splitlines(keepends=True)
    generator = random.Random(seed)

    def noise(size):
        return bytes(generator.randrange(256) for _ in range(size))

    def a_folder(path):
        os.mkdir(path)

    def sparse_65_mib(path):
        with open(path, "wb") as out:
            out.write(b"krellwick-recording 1\n")
            out.truncate(65 * 1024 * 1024)

    def replaced(old, new):
        assert old in good, old
        return good.replace(old, new, 1)

    first_play = good.index(b"play 1 keys SPACE\n") + len(b"play 1 keys SPACE\n")
    listing = [
        ("missing", None, "cannot read it: No such file or directory"),
        ("a folder", a_folder, "it is a folder"),
        ("empty", b"", "it is empty"),
        ("one random byte", noise(1), "it is not a Krellwick recording"),
        ("4 kB of random bytes", noise(4096), "it is not a Krellwick recording"),
        ("100 kB of random bytes", noise(100000), "it is not a Krellwick recording"),
        ("the magic and random bytes", b"krellwick-recording 1\n" + noise(3000), "line 2: "),
        ("a future version", good.replace(b"krellwick-recording 1", b"krellwick-recording 3", 1),
         "format version 3, newer than this game reads (2)"),
        ("other rules", good.replace(b"krellwick-recording 1", b"krellwick-recording 2", 1)
         .replace(b"\ngame 1.0\n", b"\ngame 0.9\nrules 2\n", 1),
         "recorded by Krellwick 0.9 (rules 2), this is "),
        ("format 2 without its rules", good.replace(b"krellwick-recording 1", b"krellwick-recording 2", 1),
         "the rules line must come before 'play'"),
        ("version 0", good.replace(b"krellwick-recording 1", b"krellwick-recording 0", 1),
         "unknown format version '0'"),
        ("no end line", b"".join(lines[:-1]), "without its end line: it is cut short"),
        ("the last newline cut", good[:-1], "cut short: the file ends inside it"),
        ("cut in the middle", good[:len(good) // 2], "cut short"),
        ("cut after the header", good[:22], "without its end line"),
        ("an absurd count", replaced(b"play 149\n", b"play 99999999999\n"), "play needs a count of ticks"),
        ("counts past the longest", replaced(b"play 149\n", b"play 2147483000\n"),
         "the play lines come to more than 2147483647 ticks"),
        ("one tick more than the end line", replaced(b"play 149\n", b"play 150\n"),
         "the end line says 16134 ticks, but the play lines come to 16135"),
        ("a checkpoint at the wrong tick", good[:first_play] + b"checkpoint 3 score 0\n" + good[first_play:],
         "checkpoint at tick 3, but the play lines before it come to 1 tick"),
        ("a pointer off the picture", replaced(b"pointer 159 155", b"pointer 400 155"),
         "pointer needs x from 0 to 319"),
        ("an unknown key", replaced(b"keys SPACE", b"keys ESC"), "unknown key 'ESC'"),
        ("a line of a megabyte", good[:first_play] + b"#" * (1 << 20) + b"\n" + good[first_play:],
         "longer than 4096 bytes"),
        ("a NUL in a line", replaced(b"play 149\n", b"play 1\x0049\n"), "a control byte (0x00)"),
        ("65 MiB", sparse_65_mib, "it is larger than 64 MiB"),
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
        for name, option, make, words in cases(test_seed(12)):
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

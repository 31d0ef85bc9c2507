# SPDX-License-Identifier: MIT
"""test_config_files.py: odd config.ini files, and none at all, still start the game, which quits on ESC with 0;
what is not a small regular file, and another program's config.ini, are passed over with one line."""

import os
import random

from harness import game_folder, run, running_game, test_seed
from x_server import Xvfb


def cases(seed):
    """(name, what config.ini is) pairs; the random lines from seed."""
    return [
        ("no file", None),
        ("the shipped file", "shipped"),
        ("empty", b""),
        ("binary garbage", bytes((i * 37 + 11) % 256 for i in range(4096))),
        ("a 100 kB line", b"[graphics]\nfullscreen = " + b"0" * 100000 + b"\n"),
        ("the key in another section", b"[sound]\nfullscreen = 0\n"),
        ("CRLF line ends", b"[graphics]\r\nfullscreen = 0\r\n"),
        ("full-screen asked for", b"[graphics]\nfullscreen = 1\n"),
        # The library's own setting names a full-screen driver that X refuses: the window follows.
        ("full-screen refused", b"[graphics]\nfullscreen = 1\ngfx_card = DGA2\n"),
        ("a folder", "folder"),
        # Neither waited on nor read whole: a pipe nobody writes to, and 3 GB (sparse) with the key first.
        ("a named pipe", "fifo"),
        ("3 GB", "huge"),
        # Another program's file, in the folder the game starts in.
        ("no [graphics] section", b"[Settings]\nfullscreen = 0\nvolume = 7\n"),
        ("a NUL in the value", b"[graphics]\nfullscreen = 0\x00 and more\n"),
        ("a UTF-8 byte-order mark", b"\xef\xbb\xbf[graphics]\nfullscreen = 0\n"),
        ("an unclosed section", b"[graphics\nfullscreen = 0\n"),
        ("a 100 kB section name", b"[" + b"g" * 100000 + b"]\nfullscreen = 0\n"),
        ("no line end at all", b"[graphics]" + b" " * 100000 + b"fullscreen = 0"),
        ("ten thousand sections", b"".join(b"[section %d]\nkey = %d\n" % (i, i) for i in range(10000))
         + b"[graphics]\nfullscreen = 0\n"),
        ("100 kB of random lines", bytes(random.Random(seed).choice(b"[]=#;\n\r\t abc01\xff\x00")
                                         for _ in range(100000))),
    ]


# The one line each of these gives, after "krellwick: passing over FOLDER/config.ini, which ".
PASSED_OVER = {
    "a folder": "cannot be read: it is a folder, not a file\n",
    "a named pipe": "cannot be read: it is a named pipe, not a file\n",
    "3 GB": "is larger than the 64 KB a config.ini may have\n",
    "no [graphics] section": "has no [graphics] section: it is taken for another program's\n",
}


def test(args):
    xvfb = Xvfb()
    try:
        for name, contents in cases(test_seed(714)):
            folder = game_folder(args.build, config=(contents == "shipped"))
            if isinstance(contents, bytes):
                with open(os.path.join(folder, "config.ini"), "wb") as out:
                    out.write(contents)
            elif contents == "folder":
                os.mkdir(os.path.join(folder, "config.ini"))
            elif contents == "fifo":
                os.mkfifo(os.path.join(folder, "config.ini"))
            elif contents == "huge":
                with open(os.path.join(folder, "config.ini"), "wb") as out:
                    out.write(b"[graphics]\nfullscreen = 0\n")
                    out.truncate(3 << 30)
            try:
                # Full-screen, where asked, fills this screen at the largest scale that fits.
                with running_game(args, xvfb, folder=folder, scale=None) as game:
                    game.wait_until("the intro", game.shows_intro)
                    game.quit_with_escape()
                    if name in PASSED_OVER:
                        # Passed over, and said so in one line.
                        line = "krellwick: passing over %s, which %s" % (
                            os.path.join(os.path.realpath(folder), "config.ini"), PASSED_OVER[name])
                        assert game.error_text() == line, game.error_text()
                print("%-28s started and quit with 0" % name)
            except AssertionError as failure:
                raise AssertionError("%s: %s" % (name, failure))
    finally:
        xvfb.close()


run(test)

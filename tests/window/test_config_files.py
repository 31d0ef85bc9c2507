# SPDX-License-Identifier: MIT
"""test_config_files.py: odd config.ini files, and none at all, still start the game, which quits on ESC
with 0; what is not a regular file, and another program's config.ini, are passed over with one line.

A few cases end to end; every kind of file, each size and the merge of the three places are the
configuration's headless tests' (tests/test_config.cpp)."""

import os

from harness import game_folder, run, running_game
from x_server import Xvfb


def cases():
    """(name, what config.ini is) pairs."""
    return [
        ("no file", None),
        ("binary garbage", bytes((i * 37 + 11) % 256 for i in range(4096))),
        # The library's own setting names a full-screen driver that X refuses: the window follows.
        ("full-screen refused", b"[graphics]\nfullscreen = 1\ngfx_card = DGA2\n"),
        # Never waited on: a pipe nobody writes to.
        ("a named pipe", "fifo"),
        # Another program's file, in the folder the game starts in.
        ("no [graphics] section", b"[Settings]\nfullscreen = 0\nvolume = 7\n"),
    ]


# The one line each of these gives, after "krellwick: passing over FOLDER/config.ini, which ".
PASSED_OVER = {
    "a named pipe": "cannot be read: it is a named pipe, not a file\n",
    "no [graphics] section": "has no [graphics] section: it is taken for another program's\n",
}


def test(args):
    xvfb = Xvfb()
    try:
        for name, contents in cases():
            folder = game_folder(args.build, config=False)
            if isinstance(contents, bytes):
                with open(os.path.join(folder, "config.ini"), "wb") as out:
                    out.write(contents)
            elif contents == "fifo":
                os.mkfifo(os.path.join(folder, "config.ini"))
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

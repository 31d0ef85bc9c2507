# SPDX-License-Identifier: MIT
"""test_install.py: an install into a temporary prefix gives a working krellwick command, its desktop entry, icon and man page."""

import os
import shutil
import subprocess
import tempfile

from harness import INTRO_BLUE, Xvfb, run, running_game


def test(args):
    prefix = tempfile.mkdtemp(prefix="krellwick-install-")
    xvfb = Xvfb()
    try:
        subprocess.run(["cmake", "--install", args.build, "--prefix", prefix], check=True,
                       capture_output=True, timeout=120)
        for path in ("games/krellwick", "lib/games/krellwick/krellwick", "share/games/krellwick/images.dat",
                     "share/games/krellwick/config.ini", "share/applications/krellwick.desktop",
                     "share/icons/hicolor/48x48/apps/krellwick.png", "share/man/man6/krellwick.6"):
            assert os.path.isfile(os.path.join(prefix, path)), "the install has no " + path

        entry = dict(line.split("=", 1) for line in
                     open(os.path.join(prefix, "share/applications/krellwick.desktop")).read().splitlines()
                     if "=" in line)
        assert entry["Exec"] == "krellwick" and entry["Icon"] == "krellwick", entry
        assert "Game;" in entry["Categories"] and "ActionGame;" in entry["Categories"], entry

        if shutil.which("man"):
            page = subprocess.run(["man", "-l", os.path.join(prefix, "share/man/man6/krellwick.6")],
                                  capture_output=True, text=True, timeout=60,
                                  env=dict(os.environ, MANWIDTH="250"))
            assert page.returncode == 0 and "KEYS AND BUTTONS" in page.stdout, page.stderr
            assert os.path.join(prefix, "share/games/krellwick") in page.stdout, \
                "the man page does not name the installed data folder"

        # Started from anywhere, the command finds its data folder.
        elsewhere = tempfile.mkdtemp(prefix="krellwick-elsewhere-")
        with running_game(args, xvfb, program=os.path.join(prefix, "games/krellwick"), folder=elsewhere) as game:
            game.wait_until("the intro", lambda s: game.sees(s, 300, 5, INTRO_BLUE))
            game.quit_with_escape()
    finally:
        xvfb.close()
        shutil.rmtree(prefix, ignore_errors=True)


run(test)

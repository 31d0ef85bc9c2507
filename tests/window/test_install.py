# SPDX-License-Identifier: MIT
"""test_install.py: an install staged into a temporary folder (DESTDIR) gives the program in games/,
its data, its configuration, desktop entry, metainfo, icons and man page; started from anywhere, it
finds its data."""

import os
import shutil
import subprocess
import tempfile

from harness import INTRO_BLUE, Xvfb, run, running_game

ICON_SIZES = (16, 32, 48, 64, 128, 256)


def install(build, stage):
    """cmake --install staged into stage, leaving the build's own install manifest as it was: it
    belongs to whatever real install was made from this build folder.  Staged, even the paths the
    build names as absolute (/etc/krellwick for an install in /usr) land inside stage."""
    manifest = os.path.join(build, "install_manifest.txt")
    kept = manifest + ".kept-by-test"
    had_manifest = os.path.exists(manifest)
    if had_manifest:
        shutil.copy2(manifest, kept)
    try:
        subprocess.run(["cmake", "--install", build], check=True, capture_output=True, timeout=120,
                       env=dict(os.environ, DESTDIR=stage))
    finally:
        if had_manifest:
            os.replace(kept, manifest)
        elif os.path.exists(manifest):
            os.remove(manifest)


def installed(stage):
    """Every installed file, by its path under the install's root."""
    return sorted("/" + os.path.relpath(os.path.join(top, name), stage)
                  for top, _, names in os.walk(stage) for name in names)


def one(files, ending):
    found = [f for f in files if f.endswith("/" + ending)]
    assert len(found) == 1, "the install has %s for %s" % (found or "nothing", ending)
    return found[0]


def test(args):
    stage = tempfile.mkdtemp(prefix="krellwick-install-")
    own = tempfile.mkdtemp(prefix="krellwick-own-config-")
    xvfb = Xvfb()
    try:
        install(args.build, stage)
        files = installed(stage)
        place = {ending: stage + one(files, ending) for ending in
                 ["games/krellwick", "share/games/krellwick/images.dat", "etc/krellwick/config.ini",
                  "share/games/krellwick/levels_0_to_2.rec",
                  "share/applications/krellwick.desktop",
                  "share/metainfo/io.github.krellwick.Krellwick.metainfo.xml", "share/man/man6/krellwick.6"]
                 + ["share/icons/hicolor/%dx%d/apps/krellwick.png" % (n, n) for n in ICON_SIZES]}
        program_path = place["games/krellwick"]
        prefix = os.path.dirname(os.path.dirname(program_path))
        assert place["share/games/krellwick/images.dat"].startswith(prefix + "/"), files
        with open(program_path, "rb") as program:
            assert program.read(4) == b"\x7fELF", "games/krellwick is not the program itself"
        assert not any("/lib/games/" in f for f in files), "the install still has lib/games/"

        entry = dict(line.split("=", 1) for line in
                     open(place["share/applications/krellwick.desktop"]).read().splitlines()
                     if "=" in line)
        assert entry["Exec"] == "krellwick" and entry["Icon"] == "krellwick", entry
        assert "Game;" in entry["Categories"] and "ActionGame;" in entry["Categories"], entry

        if shutil.which("man"):
            page = subprocess.run(["man", "-l", place["share/man/man6/krellwick.6"]],
                                  capture_output=True, text=True, timeout=60,
                                  env=dict(os.environ, MANWIDTH="250"))
            assert page.returncode == 0 and "KEYS AND BUTTONS" in page.stdout, page.stderr
            assert "XDG_CONFIG_HOME/krellwick/config.ini" in page.stdout, "the man page names no own config.ini"

        # Started from an empty folder, the program finds its data beside itself,
        # and the player's own config.ini (a copy of the installed one) opens a window.
        os.mkdir(os.path.join(own, "krellwick"))
        shutil.copy(place["etc/krellwick/config.ini"], os.path.join(own, "krellwick"))
        elsewhere = tempfile.mkdtemp(prefix="krellwick-elsewhere-")
        with running_game(args, xvfb, program=program_path, folder=elsewhere,
                          env={"XDG_CONFIG_HOME": own}) as game:
            assert not game.full_screen(), "the installed config.ini did not open a window"
            game.wait_until("the intro", lambda s: game.sees(s, 300, 5, INTRO_BLUE))
            game.quit_with_escape()
            assert game.error_text() == "", game.error_text()
    finally:
        xvfb.close()
        shutil.rmtree(stage, ignore_errors=True)
        shutil.rmtree(own, ignore_errors=True)


run(test)

# SPDX-License-Identifier: MIT
"""test_command_line.py: every kind of command line against the real program: --help and --version
answer with 0 and no display at all; a wrong command line is one line and status 2 before any
display is sought; the display and scale options, alone, together and against config.ini, open
the window or full-screen display they ask for.  Started from a folder without images.dat, the
build's program plays with the one beside it."""

import os

from harness import fresh_folder, game_folder, run, running_game
from processes import run_to_end
from x_server import Xvfb, no_display_env

OPTIONS = ("--window", "--fullscreen", "--scale", "--record", "--replay", "--timedemo", "--scores", "--verify",
           "--help", "--version")

ANSWERED = [
    (["--help"], "Usage: krellwick [OPTION]...\n"),
    (["-h"], "Usage: krellwick [OPTION]...\n"),
    (["--scale", "3", "--help"], "Usage: krellwick [OPTION]...\n"),
    (["--version"], "krellwick "),
    (["-V", "--bogus"], "krellwick "),
]

WRONG = [
    (["--bogus"], "'--bogus'"),
    (["-x"], "'-x'"),
    (["extra"], "'extra'"),
    (["--scale"], "'--scale'"),
    (["--scale", "0"], "'0'"),
    (["--scale", "65"], "'65'"),
    (["--scale", "two"], "'two'"),
    (["--scale="], "''"),
    (["--window=1"], "'--window=1'"),
    (["--replay", "a.rec", "--timedemo", "b.rec"], "--timedemo"),
    (["--record", "a.rec", "--replay", "b.rec"], "--record"),
    (["--verify"], "'--verify'"),
    (["--scores", "--verify", "a.rec"], "--scores"),
]

FULLSCREEN_CONFIG = "[graphics]\nfullscreen = 1\n"
WINDOW_CONFIG = "[graphics]\nfullscreen = 0\n"

# (what, options, config.ini, X screen, the scale of the window or "full-screen", a notice on standard error)
STARTS = [
    ("nothing asked", [], WINDOW_CONFIG, (1024, 768), 2, None),
    ("--window over fullscreen = 1", ["--window"], FULLSCREEN_CONFIG, (1024, 768), 2, None),
    ("--fullscreen over fullscreen = 0", ["--fullscreen"], WINDOW_CONFIG, (1024, 768), "full-screen", None),
    ("the last of the two wins", ["--fullscreen", "--window"], FULLSCREEN_CONFIG, (1024, 768), 2, None),
    ("--scale 3", ["--scale", "3"], WINDOW_CONFIG, (1024, 768), 3, None),
    ("--scale=1", ["--scale=1"], WINDOW_CONFIG, (1024, 768), 1, None),
    ("--scale auto on 1024x768", ["--scale", "auto"], WINDOW_CONFIG, (1024, 768), 2, None),
    ("--scale auto on 1920x1080", ["--scale", "auto"], WINDOW_CONFIG, (1920, 1080), 4, None),
    ("--scale 9, too large", ["--scale", "9"], WINDOW_CONFIG, (1024, 768), 3,
     "a scale of 9 (a 2880x2160 window) does not fit the 1024x768 desktop; using 3"),
    ("--scale with full-screen", ["--fullscreen", "--scale", "3"], WINDOW_CONFIG, (1024, 768), "full-screen", None),
    ("scale = 3", [], WINDOW_CONFIG + "scale = 3\n", (1024, 768), 3, None),
    ("scale = AUTO", [], WINDOW_CONFIG + "scale = AUTO\n", (1920, 1080), 4, None),
    ("--scale over scale = 3", ["--scale", "1"], WINDOW_CONFIG + "scale = 3\n", (1024, 768), 1, None),
    ("scale = banana", [], WINDOW_CONFIG + "scale = banana\n", (1024, 768), 2,
     "config.ini: [graphics] scale = banana is neither a whole number from 1 to 64 nor auto"),
    ("scale = 0", [], WINDOW_CONFIG + "scale = 0\n", (1024, 768), 2, "[graphics] scale = 0 is neither"),
    ("scale = 2.5", [], WINDOW_CONFIG + "scale = 2.5\n", (1024, 768), 2, "[graphics] scale = 2.5 is neither"),
    ("scale in another section", [], WINDOW_CONFIG + "[sound]\nscale = 3\n", (1024, 768), 2, None),
]


def run_program(args, options, env):
    with fresh_folder(args.build) as folder:
        return run_to_end(args.program, options, folder=folder, env=env)


def check_answered(args):
    for options, starts in ANSWERED:
        done = run_program(args, options, no_display_env())
        assert done.status == 0, "%s: %s: %s" % (options, done.ending, done.stderr)
        assert done.stdout.startswith(starts), "%s: %r" % (options, done.stdout)
        assert done.stderr == "", "%s: %r" % (options, done.stderr)
        if starts.startswith("Usage"):
            missing = [o for o in OPTIONS if o not in done.stdout]
            assert not missing, "--help does not name %s" % missing
    print("%d answers given with status 0 and no display" % len(ANSWERED))


def check_wrong(args, xvfb):
    # Without a display, status 2 (not the 1 of a display that cannot open) shows that the
    # command line was refused before any display was sought.
    for env_name, env in (("no display", no_display_env()), ("a display", xvfb.env())):
        for options, named in WRONG:
            done = run_program(args, options, env)
            assert done.status == 2, "%s with %s: %s: %s" % (options, env_name, done.ending, done.stderr)
            assert done.stdout == "", "%s: %r" % (options, done.stdout)
            lines = done.stderr.splitlines()
            assert len(lines) == 1 and done.stderr.endswith("\n"), "%s: not one line: %r" % (options, done.stderr)
            assert lines[0].startswith("krellwick: ") and named in lines[0] and "--help" in lines[0], \
                "%s: %r" % (options, lines[0])
    print("%d wrong command lines refused with status 2, with and without a display" % len(WRONG))


def check_start(args, xvfbs, what, options, config, screen, shown, notice):
    if screen not in xvfbs:
        xvfbs[screen] = Xvfb(size=screen)
    xvfb = xvfbs[screen]
    folder = game_folder(args.build, config=False)
    with open(os.path.join(folder, "config.ini"), "w") as out:
        out.write(config)
    fullscreen = shown == "full-screen"
    # This X server cannot switch modes: full-screen centres the picture on the larger screen at the
    # largest whole scale that fits it.  A window opens at 0, 0.
    scale = max(2, min(screen[0] // 320, screen[1] // 240)) if fullscreen else shown
    with running_game(args, xvfb, folder=folder, options=options, scale=scale) as game:
        game.wait_until("the intro", game.shows_intro)
        centre = ((screen[0] - 320 * scale) // 2, (screen[1] - 240 * scale) // 2)
        assert game.origin == (centre if fullscreen else (0, 0)), \
            "%s: the picture's top-left is at %s, not %s" % (what, game.origin, "full-screen" if fullscreen else "a window")
        game.quit_with_escape()
        text = game.error_text()
        if notice:
            assert len(text.splitlines()) == 1 and notice in text, "%s: standard error %r" % (what, text)
        else:
            assert text == "", "%s: standard error %r" % (what, text)
    print("%-34s %s" % (what, "full-screen" if fullscreen else "a %dx%d window" % (320 * shown, 240 * shown)))


def check_archive_beside(args, xvfb):
    folder = game_folder(args.build, archive=False)
    with running_game(args, xvfb, folder=folder) as game:
        game.wait_until("the intro", game.shows_intro)
        game.quit_with_escape()
        assert game.error_text() == "", game.error_text()
    print("started from a folder without images.dat, it plays with the one beside it")


def test(args):
    check_answered(args)
    xvfbs = {(1024, 768): Xvfb()}
    try:
        check_wrong(args, xvfbs[(1024, 768)])
        check_archive_beside(args, xvfbs[(1024, 768)])
        for case in STARTS:
            check_start(args, xvfbs, *case)
    finally:
        for xvfb in xvfbs.values():
            xvfb.close()


run(test)

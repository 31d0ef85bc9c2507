# SPDX-License-Identifier: MIT
"""test_locale.py: a run recorded in a locale that writes decimals with a comma (the library makes the
player's locale the program's as it starts) replays, in that locale and in the plain one: the
recording's numbers, and the timedemo's, are written with a point whatever the locale.

The locales are made for the test with localedef into a folder of its own (LOCPATH), so the machine
needs only the definitions of Debian's locales package; without them the test says why and skips."""

import concurrent.futures
import os
import re
import shutil
import tempfile

from faults import exited, make_locale, run_program
from harness import fresh_folder, run, running_game
from x_server import Xvfb

# (the locale the run is recorded in, its decimal point)
LOCALES = [
    ("de_DE.UTF-8", ","),
    ("tr_TR.UTF-8", ","),
    ("fr_FR.UTF-8", ","),
]


def locale_env(locales, name):
    return {"LOCPATH": locales, "LANG": name, "LC_ALL": name}


def record_play(args, xvfb, folder, env):
    """Into level 0's play, a walk and a jump, so that the player's position is no whole number: with
    the game's clock held, 0.3 s of ticks of the walk, then the jump, and on past the next checkpoint
    in the air or landing."""
    with running_game(args, xvfb, folder=folder, keep_folder=True, env=env,
                      options=["--window", "--record", "run.demo"], clock=True) as game:
        game.to_play()
        with game.clock_held():
            game.xdotool("keydown", "d")
            game.run_ticks(300)
            game.xdotool("keydown", "space")
            game.run_ticks(50)
            game.xdotool("keyup", "space")
            game.xdotool("keyup", "d")
            game.run_ticks(1200)
        game.quit_with_escape()


def check_locale(args, xvfb, locales, name):
    with fresh_folder(args.build) as folder:
        env = locale_env(locales, name)
        record_play(args, xvfb, folder, env)
        text = open(os.path.join(folder, "run.demo")).read()
        fractions = re.findall(r" (?:player_x|player_y|health|armour) (-?\d+\.\d+)", text)
        assert fractions, "no number with a fraction in the recording made in %s" % name
        commas = re.findall(r" (?:player_[xy]|health|armour) \S*,", text)
        assert not commas, "%s wrote numbers with a comma: %s" % (name, commas[:3])
        for replay_env in (env, {"LC_ALL": "C"}):
            done = run_program(args.program, folder, ["--timedemo", "run.demo"],
                               env=dict(xvfb.env(), **replay_env))
            where = "recorded in %s, replayed in %s" % (name, replay_env.get("LC_ALL"))
            assert done.ending == exited(0), "%s: %s: %r" % (where, done.ending, done.stderr)
            figures = re.search(r"frames in (\S+) s: ", done.stdout)
            assert figures and re.fullmatch(r"\d+\.\d{3}", figures.group(1)), \
                "%s: the timedemo's figures are not plain: %r" % (where, done.stdout)
        print("%-12s recorded and replayed; %d numbers with a fraction, e.g. %s" % (
            name, len(fractions), fractions[0]))


def check_locale_on_its_server(args, locales, name):
    with Xvfb() as xvfb:
        check_locale(args, xvfb, locales, name)


def test(args):
    locales = tempfile.mkdtemp(prefix="krellwick-locales-")
    try:
        # Each locale made, and played in, beside the others: localedef takes a few seconds of
        # processor time.
        with concurrent.futures.ThreadPoolExecutor(len(LOCALES)) as pool:
            why_not = list(pool.map(lambda row: make_locale(row[0], locales), LOCALES))
            made = []
            for (name, _), problem in zip(LOCALES, why_not):
                if problem:
                    print("skipped %s: %s" % (name, problem))
                else:
                    made.append(name)
            if not made:
                print("SKIPPED: no locale with a decimal comma could be made")
                return
            for done in [pool.submit(check_locale_on_its_server, args, locales, name) for name in made]:
                done.result()
    finally:
        shutil.rmtree(locales, ignore_errors=True)


run(test)

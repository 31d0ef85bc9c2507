# SPDX-License-Identifier: MIT
"""test_window_closed.py: another X client ends the game's window in play, with a run of 10 points
and --record: it destroys the window (xdotool windowclose, the top window or the one the game draws
into), or kills the game's connection (xdotool windowkill, XKillClient).  A destroyed window ends the
game as its close button does: status 0 and one line saying so, no Xlib error text.  A killed
connection gives status 1 and one line that says the connection was closed, not that the display
went away, since it is still there.  Either way the run enters the table, its kept recording
verifies, and the --record file is whole and replays.

Every game has an X server of its own; the games go in parallel."""

import concurrent.futures
import shutil
import subprocess
import tempfile

from faults import exited, kept_run_problem, run_program
from harness import clear_level_0, enemy_picture, left_behind, report, run, running_game
from processes import PATIENCE, forbid_core_dumps, wait_ending
from x_server import Xvfb

DESTROYED = "krellwick: another X client destroyed the game's window"


def drawing_window(game):
    """The window the game draws into: the child of its top window."""
    text = subprocess.run(["xwininfo", "-children", "-id", game.top_window()], env=game.xvfb.env(),
                          capture_output=True, text=True, timeout=PATIENCE).stdout
    return [line.split()[0] for line in text.splitlines() if line.startswith("     0x")][0]


# What the other client does, and how the game must end: its status and its one line.
CASES = [
    ("the top window destroyed", lambda game: game.xdotool("windowclose", game.top_window()),
     0, lambda game: DESTROYED),
    ("the drawing window destroyed", lambda game: game.xdotool("windowclose", drawing_window(game)),
     0, lambda game: DESTROYED),
    ("the connection killed", lambda game: game.xdotool("windowkill", game.top_window()),
     1, lambda game: "krellwick: the connection to the X display %s was closed by the server or by "
                     "another client" % game.xvfb.display),
]


def one_case(args, replay_xvfb, enemy, act, status, line):
    """What went wrong in one game, or None."""
    data_home = tempfile.mkdtemp(prefix="krellwick-closed-")
    try:
        with running_game(args, None, env={"XDG_DATA_HOME": data_home}, clock=True,
                          options=["--window", "--record", "run.demo"]) as game:
            clear_level_0(game, enemy)
            act(game)
            ending = wait_ending(game.process, PATIENCE)
            lines = game.error_text().splitlines()
            if ending != exited(status) or lines != [line(game)]:
                return "%s and %r" % (ending, lines)
            if left_behind(game.folder) != ["run.demo"]:
                return "left %s" % left_behind(game.folder)
            replayed = run_program(args.program, game.folder, ["--timedemo", "run.demo"], env=replay_xvfb.env())
            if replayed.ending != exited(0):
                return "the recording replays with %s: %r" % (replayed.ending, replayed.stderr)
        return kept_run_problem(args.program, data_home, 10)
    except AssertionError as failure:
        return str(failure)
    finally:
        shutil.rmtree(data_home, ignore_errors=True)


def test(args):
    forbid_core_dumps()
    enemy = enemy_picture()
    replay_xvfb = Xvfb()
    try:
        with concurrent.futures.ThreadPoolExecutor(len(CASES)) as pool:
            futures = [(what, pool.submit(one_case, args, replay_xvfb, enemy, act, status, line))
                       for what, act, status, line in CASES]
            report([(what, future.result()) for what, future in futures])
    finally:
        replay_xvfb.close()


run(test)

# SPDX-License-Identifier: MIT
"""test_stalled_display.py: the X server stops (SIGSTOP) in play, with a run of 10 points to keep,
and the game is sent SIGTERM, as a logout may do before its SIGKILL: once right after the stop, once
when the game has had a moment to reach the stopped display inside a frame, and twice, the second
as soon as the game has taken the first.  Each time the game goes on without the display: the run
enters the table, its kept recording verifies, and the game ends by SIGTERM.  The bound on that is
the game's (docs/reliability.md); here only a hang fails, after PATIENCE.

Every game has an X server of its own; the games go in parallel."""

import concurrent.futures
import shutil
import signal
import tempfile
import time

from faults import kept_run_problem
from harness import clear_level_0, enemy_picture, report, run, running_game
from processes import PATIENCE, Ending, forbid_core_dumps, wait_ending, wait_signal_taken

# (what, seconds from the stop to the first SIGTERM, whether a second follows it)
CASES = [
    ("one SIGTERM right after the stop", 0, False),
    ("one SIGTERM, the game waiting on the display", 0.3, False),
    ("two SIGTERMs, the second as the first is taken", 0.3, True),
]


def one_case(args, enemy, moment, twice):
    """What went wrong in one game, or None."""
    data_home = tempfile.mkdtemp(prefix="krellwick-stalled-")
    try:
        with running_game(args, None, env={"XDG_DATA_HOME": data_home}, clock=True) as game:
            clear_level_0(game, enemy)
            game.xvfb.process.send_signal(signal.SIGSTOP)
            try:
                # The moment decides nothing: an end asked before the game reaches the display in
                # a frame ends the loop, and the library's shutdown then waits on the display.
                time.sleep(moment)
                game.process.send_signal(signal.SIGTERM)
                if twice:
                    wait_signal_taken(game.process.pid, signal.SIGTERM)
                    game.process.send_signal(signal.SIGTERM)
                ending = wait_ending(game.process, PATIENCE)
            finally:
                game.xvfb.process.send_signal(signal.SIGCONT)
            if ending != Ending("killed", signal.SIGTERM) or game.error_text():
                return "%s and %r" % (ending, game.error_text())
        return kept_run_problem(args.program, data_home, 10)
    except AssertionError as failure:
        return str(failure)
    finally:
        shutil.rmtree(data_home, ignore_errors=True)


def test(args):
    forbid_core_dumps()
    enemy = enemy_picture()
    with concurrent.futures.ThreadPoolExecutor(len(CASES)) as pool:
        futures = [(what, pool.submit(one_case, args, enemy, moment, twice)) for what, moment, twice in CASES]
        report([(what, future.result()) for what, future in futures], width=50)


run(test)

# SPDX-License-Identifier: MIT
"""test_display_loss.py: the X server killed under the game, by TERM and by KILL, with and without
--record, at seeded moments of play and of start-up: the game ends by itself with status 1 and one
line, never by a signal, never with a sanitizer's report, and a recorded run is written whole and
replays; nothing else is left in its folder.  The time from the server's death to the end is printed,
not judged: the bound on it is the game's own, and the test's is only against a hang.

Every run has an X server of its own; the runs go in parallel.  KRELLWICK_TEST_SEED repeats the
moments."""

import concurrent.futures
import os
import signal
import time

from faults import exited, run_program, seed
from harness import left_behind, run, running_game
from processes import PATIENCE, forbid_core_dumps, wait_ending
from x_server import Xvfb

# (signal to the X server, recorded, runs, when: "play" is a moment of the first 2.5 s after the
# window shows, "start-up" one of the first 150 ms after the program starts)
TABLE = [
    (signal.SIGTERM, False, 6, "play"),
    (signal.SIGTERM, True, 6, "play"),
    (signal.SIGKILL, False, 6, "play"),
    (signal.SIGKILL, True, 6, "play"),
    (signal.SIGTERM, True, 4, "start-up"),
    (signal.SIGKILL, True, 4, "start-up"),
]


def one_run(args, replay_xvfb, server_signal, recorded, when, moment):
    """One game on its own X server, which dies at the moment: what went wrong, or None, and the
    seconds from the server's death to the game's end."""
    # A killed server's number could go at once to another test's new server, which the game would
    # then reach: before it has connected, or when it tries a new connection to tell a display gone
    # from one that only closed its connection.  Every server has a number apart.
    options = ["--window"] + (["--record", "run.demo"] if recorded else [])
    try:
        with running_game(args, None, wait=when == "play", apart=True, options=options) as game:
            time.sleep(moment)
            killed = time.monotonic()
            game.xvfb.process.send_signal(server_signal)
            ending = wait_ending(game.process, PATIENCE)
            took = time.monotonic() - killed
            lines = game.error_text().splitlines()
            if ending is None:
                return "no end within %d s" % PATIENCE, took
            if ending != exited(1) or len(lines) != 1 or not lines[0].startswith("krellwick: "):
                return "%s and %r" % (ending, lines), took
            if when == "play" and lines[0] != "krellwick: the X display %s went away" % game.xvfb.display:
                return "the line %r" % lines[0], took
            left = left_behind(game.folder)
            if not recorded or (when == "start-up" and not left):
                return (None if not left else "left %s" % left), took
            if left != ["run.demo"]:
                return "left %s" % left, took
            replayed = run_program(args.program, game.folder, ["--timedemo", "run.demo"], env=replay_xvfb.env())
            if replayed.ending != exited(0):
                return "the recording replays with %s: %r" % (replayed.ending, replayed.stderr), took
            return None, took
    except AssertionError as failure:
        return str(failure), 0


def test(args):
    forbid_core_dumps()
    moments = seed()
    replay_xvfb = Xvfb()
    workers = max(2, min(8, len(os.sched_getaffinity(0))))
    try:
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            rows = []
            for server_signal, recorded, runs, when in TABLE:
                latest = 2.5 if when == "play" else 0.15
                futures = [pool.submit(one_run, args, replay_xvfb, server_signal, recorded, when,
                                       moments.uniform(0, latest)) for _ in range(runs)]
                rows.append((server_signal, recorded, when, futures))
            failures = []
            for server_signal, recorded, when, futures in rows:
                results = [f.result() for f in futures]
                wrong = [error for error, _ in results if error]
                times = sorted(took for error, took in results if not error) or [0]
                print("%-8s %-13s %-8s %d runs, %d right; to the end: median %4.0f ms, longest %4.0f ms%s" % (
                    signal.Signals(server_signal).name, "--record" if recorded else "unrecorded", when,
                    len(results), len(results) - len(wrong), 1000 * times[len(times) // 2],
                    1000 * times[-1], "".join("; " + w for w in wrong)))
                failures += wrong
    finally:
        replay_xvfb.close()
    if failures:
        raise AssertionError("%d runs ended wrongly: %s" % (len(failures), failures[:3]))


run(test)

# SPDX-License-Identifier: MIT
"""test_signals.py: the end signals, each sent many times at random moments, end the game by that same
signal and never by SIGABRT or with a core; SIGPIPE does not end it; Ctrl+Alt+End does nothing.  (A
display that stops answering: test_stalled_display.py.)

The runs go in parallel, several games to one X server.  The table prints, by signal, how many of
them landed after the signals were taken over from the default (the rest came during the first
milliseconds of start-up), how many ended rightly and the time from the signal to the end.
"""

import collections
import concurrent.futures
import os
import random
import signal
import time

from harness import Game, fresh_folder, run, running_game, test_seed
from processes import PATIENCE, Ending, forbid_core_dumps, signal_set, wait_ending
from x_server import Xvfb

RUNS = 20

# The signal and how the game must end; None: it goes on playing.
TABLE = [
    (signal.SIGINT, Ending("killed", signal.SIGINT)),
    (signal.SIGTERM, Ending("killed", signal.SIGTERM)),
    (signal.SIGHUP, Ending("killed", signal.SIGHUP)),
    (signal.SIGUSR1, Ending("killed", signal.SIGUSR1)),
    (signal.SIGUSR2, Ending("killed", signal.SIGUSR2)),
    (signal.SIGQUIT, Ending("killed", signal.SIGQUIT)),   # its core is kept from being written (1-byte limit)
    (signal.SIGPIPE, None),
]

# Signals go at a moment drawn after the program starts: every other run within its first few
# milliseconds, when the library starts up and the game takes the signals over from it (about 8 ms
# after the start here, more with the sanitizers), the others at any moment of the first 1.5 s.
START_UP_MOMENT = 0.03
LATEST_MOMENT = 1.5


def wait_for(what, check, timeout):
    deadline = time.monotonic() + timeout
    while not check():
        if time.monotonic() > deadline:
            raise AssertionError("timed out waiting for %s" % what)
        time.sleep(0.005)


def one_run(args, xvfb, signal_number, wanted, seed):
    """One game, one signal at a random moment: (what went wrong or None, taken over by the game,
    seconds from the signal to the end)."""
    with fresh_folder(args.build) as folder:
        game = Game(args.program, folder, xvfb)
        pid = game.process.pid
        name = signal.Signals(signal_number).name
        try:
            if wanted is None:
                # Before the game ignores SIGPIPE nothing is running yet that it could end.
                wait_for("SIGPIPE ignored", lambda: signal.SIGPIPE in signal_set(pid, "SigIgn"), PATIENCE)
            moment = random.Random(seed).uniform(0, START_UP_MOMENT if seed % 2 else LATEST_MOMENT)
            time.sleep(moment)
            try:
                taken_over = signal_number in signal_set(pid, "SigCgt") | signal_set(pid, "SigIgn")
            except FileNotFoundError:
                taken_over = False
            sent = time.monotonic()
            game.process.send_signal(signal_number)
            if wanted is None:
                # Still playing once every thread of the game has run on after it.
                game.run_on("the game to run on after %s" % name)
                ending = wait_ending(game.process, 0)
                if ending is not None:
                    return "%s ended the game with %s" % (name, ending), taken_over, 0
                name, wanted = "SIGTERM after it", Ending("killed", signal.SIGTERM)
                sent = time.monotonic()
                game.process.send_signal(signal.SIGTERM)
            ending = wait_ending(game.process, PATIENCE)
            took = time.monotonic() - sent
            if ending != wanted:
                return "%s ended the game with %s (run %d, at %.3f s: %r)" % (
                    name, ending or "nothing within %d s" % PATIENCE, seed, moment, game.error_text()), taken_over, took
            return None, taken_over, took
        except AssertionError as failure:
            return "%s: %s" % (name, failure), False, 0
        finally:
            game.close()


def signal_table(args):
    seed = test_seed(714)
    workers = max(2, min(8, len(os.sched_getaffinity(0))))
    servers = [Xvfb() for _ in range(2)]
    try:
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            runs = {signal_number: [pool.submit(one_run, args, servers[n % 2], signal_number, wanted,
                                                seed + 1000 * row + n) for n in range(RUNS)]
                    for row, (signal_number, wanted) in enumerate(TABLE)}
            results = {signal_number: [future.result() for future in futures]
                       for signal_number, futures in runs.items()}
    finally:
        for server in servers:
            server.close()
    failures = []
    for signal_number, wanted in TABLE:
        rows = results[signal_number]
        wrong = collections.Counter(error for error, _, _ in rows if error)
        taken = sum(1 for _, taken_over, _ in rows if taken_over)
        times = sorted(took for error, _, took in rows if not error) or [0]
        print("%-8s %2d runs, %2d after the take-over; right %2d, to the end: median %3.0f ms, longest %3.0f ms%s" % (
            signal.Signals(signal_number).name, len(rows), taken, len(rows) - sum(wrong.values()),
            1000 * times[len(times) // 2], 1000 * times[-1],
            "".join("; %d: %s" % (count, error) for error, count in wrong.items())))
        failures += wrong.elements()
    if failures:
        raise AssertionError("%d of %d runs ended wrongly" % (len(failures), len(TABLE) * RUNS))


def ctrl_alt_end_does_nothing(args):
    xvfb = Xvfb()
    try:
        with running_game(args, xvfb) as game:
            game.wait_until("the intro", game.shows_intro)
            game.xdotool("key", "ctrl+alt+End")
            game.quit_with_escape()
    finally:
        xvfb.close()


def test(args):
    forbid_core_dumps()
    for case in (signal_table, ctrl_alt_end_does_nothing):
        try:
            case(args)
        except AssertionError as failure:
            raise AssertionError("%s: %s" % (case.__name__, failure))


run(test)

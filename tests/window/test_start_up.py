# SPDX-License-Identifier: MIT
"""test_start_up.py: no stage of start-up hangs for ever, and signals cut it short.  A display that
answers the game's probe and then never answers again holds the library's start-up: the game ends by
itself after its bound with status 1 and one line that names the bound; a first end signal is noted,
a second ends the process by that signal.  An X server stopped a few milliseconds after the game
starts (in the probe, in the library's start-up or in the first frames, as the seeded moment falls)
never keeps a second SIGINT from ending it.

The bound is set for each game through its test hook: short where the bound is to end it, an hour
where only the signals may, so that which of them ended it tells, whatever the machine's speed.

KRELLWICK_TEST_SEED repeats the moments."""

import concurrent.futures
import contextlib
import os
import signal
import time

from faults import AnswersOnce, exited, killed_by, run_program, seed
from harness import fresh_folder, left_behind, report, run
from processes import PATIENCE, forbid_core_dumps, wait_signal_taken
from x_server import Xvfb

SECOND_ASK = 1.5      # seconds after the first: past end_patience_ms
NEVER_MS = 3600 * 1000   # a bound that ends nothing within the test's patience

# (what, the signals sent, the start-up bound in ms, how the game must end)
ANSWERS_ONCE = [
    ("no signal: the bound ends it", [], 1000, exited(1)),
    ("one SIGINT, then the bound", [signal.SIGINT], 3000, exited(1)),
    ("SIGINT twice", [signal.SIGINT, signal.SIGINT], NEVER_MS, killed_by(signal.SIGINT)),
    ("SIGTERM twice", [signal.SIGTERM, signal.SIGTERM], NEVER_MS, killed_by(signal.SIGTERM)),
    ("SIGQUIT twice", [signal.SIGQUIT, signal.SIGQUIT], NEVER_MS, killed_by(signal.SIGQUIT)),
]


def bounded_env(env, bound_ms):
    return dict(env, KRELLWICK_TEST_START_UP_BOUND_MS=str(bound_ms))

STOPPED_SERVER_RUNS = 6


def against_answers_once(args, xvfb, what, signals, bound_ms, wanted):
    display = AnswersOnce(xvfb)

    def send(process):
        # Once the probe's connection has been answered, the library's waits for ever.
        deadline = time.monotonic() + PATIENCE
        while len(display.connections) < 1 and time.monotonic() < deadline:
            time.sleep(0.01)
        for n, signal_number in enumerate(signals):
            if n:
                # Timed from the moment the game took the first, however late a loaded machine
                # lets it.
                wait_signal_taken(process.pid, signals[n - 1])
                time.sleep(SECOND_ASK)
            os.kill(process.pid, signal_number)

    with contextlib.closing(display), fresh_folder(args.build) as folder:
        done = run_program(args.program, folder, ["--window", "--record", "run.demo"],
                           env=bounded_env(display.env(), bound_ms), on_start=send)
        lines = done.lines()
        said = "stopped answering during start-up (waited %d s)" % (bound_ms // 1000)
        problem = None
        if done.ending != wanted:
            problem = "ended with %s, not %s: %r" % (done.ending, wanted, lines)
        elif wanted == exited(1) and (len(lines) != 1 or said not in lines[0]):
            problem = "the message was %r, not one line with %r" % (lines, said)
        left = left_behind(folder)
        if problem is None and left:
            problem = "left %s" % left
        return what, problem, done.seconds


def against_a_stopped_server(args, moment):
    """The game's own X server stopped moment seconds after the game starts; SIGINT twice."""
    with Xvfb() as xvfb, fresh_folder(args.build) as folder:
        def stop_and_ask(process):
            time.sleep(moment)
            xvfb.process.send_signal(signal.SIGSTOP)
            time.sleep(0.2)
            os.kill(process.pid, signal.SIGINT)
            wait_signal_taken(process.pid, signal.SIGINT)
            time.sleep(SECOND_ASK)
            os.kill(process.pid, signal.SIGINT)

        done = run_program(args.program, folder, ["--window"], env=bounded_env(xvfb.env(), NEVER_MS),
                           on_start=stop_and_ask)
        what = "server stopped at %.1f ms" % (1000 * moment)
        if done.ending != killed_by(signal.SIGINT):
            return what, "ended with %s: %r" % (done.ending, done.lines()), done.seconds
        return what, None, done.seconds


def test(args):
    forbid_core_dumps()
    moments = seed()
    with Xvfb() as xvfb, concurrent.futures.ThreadPoolExecutor(8) as pool:
        futures = [pool.submit(against_answers_once, args, xvfb, *row) for row in ANSWERS_ONCE]
        futures += [pool.submit(against_a_stopped_server, args, moments.uniform(0.002, 0.010))
                    for _ in range(STOPPED_SERVER_RUNS)]
        results = [f.result() for f in futures]
    report((("%-34s %5.1f s " % (what, seconds), problem) for what, problem, seconds in results), width=0)


run(test)

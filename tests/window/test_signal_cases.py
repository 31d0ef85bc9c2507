# SPDX-License-Identifier: MIT
"""test_signal_cases.py: the end signals in the cases the signal table leaves out.

- A signal ignored when the game started (nohup, a shell's background job) stays ignored, sent at
  start-up or in play; the others still end the game.
- A second SIGTERM while the recording's final write is slow (a preload library slows fsync) waits
  for the write, and the recording is whole; a write slower than the patience is not waited for
  past it, and nothing is left.
- A long stop of the game (SIGSTOP for 12 s) during the archive's check, of the game alone or of its
  whole process group, does not turn the honest archive into a refusal (a preload library makes the
  check work 100 ms of processor time, so the stop surely lands in it).

KRELLWICK_TEST_SEED repeats the moments."""

import concurrent.futures
import os
import signal
import time

from faults import exited, killed_by, preload_env, run_program, seed
from harness import failure_text, left_behind, report, run, running_game
from processes import PATIENCE, forbid_core_dumps, signal_set, wait_ending, wait_signal_taken
from x_server import Xvfb

# (what, ignored at start, the signal sent, how the game must end: None plays on)
IGNORED = [
    ("nohup: SIGHUP", {signal.SIGHUP}, signal.SIGHUP, None),
    ("background: SIGINT", {signal.SIGINT, signal.SIGQUIT}, signal.SIGINT, None),
    ("background: SIGQUIT", {signal.SIGINT, signal.SIGQUIT}, signal.SIGQUIT, None),
    ("background: SIGTERM", {signal.SIGINT, signal.SIGQUIT}, signal.SIGTERM, killed_by(signal.SIGTERM)),
    ("nohup: SIGINT", {signal.SIGHUP}, signal.SIGINT, killed_by(signal.SIGINT)),
]

# (what, milliseconds each fsync takes, a second SIGTERM 1.5 s after the first, the recording whole)
SLOW_WRITES = [
    ("one SIGTERM, a 2 s fsync", 2000, False, True),
    ("two SIGTERMs, a 2 s fsync", 2000, True, True),
    ("two SIGTERMs, a 9 s fsync", 9000, True, False),
]
WRITE_PATIENCE = 1.0 + 5.0   # end_patience_ms + file_write_patience_ms


def ignoring(signals):
    def apply():
        for s in signals:
            signal.signal(s, signal.SIG_IGN)
    return apply


@failure_text
def check_ignored(args, what, ignored, sent, wanted, moment):
    # A server of its own: ESC goes to the one game on it.
    with running_game(args, None, wait=False, options=["--window"], preexec=ignoring(ignored)) as game:
        time.sleep(moment)
        os.kill(game.process.pid, sent)
        if wanted is not None:
            ending = wait_ending(game.process, PATIENCE)
            return None if ending == wanted else "%s ended it with %s" % (
                signal.Signals(sent).name, ending)
        game.wait_for_window()
        game.wait_until("the intro", game.shows_intro)
        os.kill(game.process.pid, sent)
        # Taken, and the game has run on after it.
        wait_signal_taken(game.process.pid, sent)
        game.run_on()
        if game.process.poll() is not None:
            return "%s ended it: %s" % (signal.Signals(sent).name, game.error_text())
        if not ignored <= signal_set(game.process.pid, "SigIgn"):
            return "no longer ignored: %s" % (ignored - signal_set(game.process.pid, "SigIgn"))
        game.quit_with_escape()
        return None


@failure_text
def check_slow_write(args, xvfb, what, fsync_ms, second, whole):
    env = preload_env(args.build, KRELLWICK_FAULT_FSYNC_MS=str(fsync_ms))
    with running_game(args, xvfb, options=["--window", "--record", "run.demo"], env=env) as game:
        game.wait_until("the intro", game.shows_intro)
        time.sleep(1.2)
        first = time.monotonic()
        os.kill(game.process.pid, signal.SIGTERM)
        if second:
            # Timed from the moment the game took the first, however late a loaded machine lets it.
            wait_signal_taken(game.process.pid, signal.SIGTERM)
            time.sleep(1.5)
            os.kill(game.process.pid, signal.SIGTERM)
        ending = wait_ending(game.process, PATIENCE)
        took = time.monotonic() - first
        if ending != killed_by(signal.SIGTERM):
            return "ended with %s: %r" % (ending, game.error_text())
        left = left_behind(game.folder)
        if not whole:
            # Not waited for past the patience, and nothing is left of the write.
            if took > WRITE_PATIENCE + 5:
                return "the second SIGTERM ended it only after %.1f s" % took
            return None if not left else "left %s" % left
        if left != ["run.demo"]:
            return "left %s" % left
        replayed = run_program(args.program, game.folder, ["--timedemo", "run.demo"], env=xvfb.env())
        return None if replayed.ending == exited(0) else "the recording replays with %s: %r" % (
            replayed.ending, replayed.stderr)


def children(pid):
    try:
        return open("/proc/%d/task/%d/children" % (pid, pid)).read().split()
    except OSError:
        return []


@failure_text
def check_stopped_during_the_check(args, whole_group):
    env = preload_env(args.build, KRELLWICK_FAULT_BUSY_OPEN_MS="100")
    with running_game(args, None, wait=False, options=["--window"], env=env, preexec=os.setpgrp) as game:
        pid = game.process.pid
        deadline = time.monotonic() + PATIENCE
        while not children(pid):
            if time.monotonic() > deadline or game.process.poll() is not None:
                return "the check's child was never seen"
            time.sleep(0.001)
        os.killpg(pid, signal.SIGSTOP) if whole_group else os.kill(pid, signal.SIGSTOP)
        time.sleep(12)
        os.killpg(pid, signal.SIGCONT) if whole_group else os.kill(pid, signal.SIGCONT)
        game.wait_for_window()
        game.wait_until("the intro", game.shows_intro)
        game.quit_with_escape()
        return None


def test(args):
    forbid_core_dumps()
    moments = seed()
    with Xvfb() as xvfb, concurrent.futures.ThreadPoolExecutor(8) as pool:
        jobs = []
        for what, ignored, sent, wanted in IGNORED:
            for when, moment in (("at start-up", moments.uniform(0, 0.03)), ("in play", 0)):
                jobs.append(("%s %s" % (what, when), pool.submit(
                    check_ignored, args, what, ignored, sent, wanted, moment)))
        for row in SLOW_WRITES:
            jobs.append((row[0], pool.submit(check_slow_write, args, xvfb, *row)))
        for whole_group in (False, True):
            jobs.append(("stopped 12 s in the check%s" % (", with its child" if whole_group else ""),
                         pool.submit(check_stopped_during_the_check, args, whole_group)))
        results = [(what, job.result()) for what, job in jobs]
    report(results)


run(test)

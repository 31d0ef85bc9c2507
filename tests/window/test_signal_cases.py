# SPDX-License-Identifier: MIT
"""test_signal_cases.py: the end signals in the cases the signal table leaves out.

- A signal ignored when the game started (nohup, a shell's background job) stays ignored, sent at
  start-up or in play; the others still end the game.
- A second SIGTERM while the recording's final write is held (a preload library holds fsync until
  the test lets it go) waits for the write, and the recording is whole; a write that never ends is
  not waited for past the patience, and nothing is left.
- A long stop of the game during the archive's check, of the game alone or of its whole process
  group, does not turn the honest archive into a refusal (a preload library makes the check work
  100 ms of processor time, so the stop surely lands in it).  The stop lasts 12 s, longer than the
  check's bound on its running time, on the game's clocks: the test moves them on while it is
  stopped.

The patience for a write is set through its test hook: an hour where the write is to be waited
for, a second where it must not be, so that the ending tells which, whatever the machine's speed.

KRELLWICK_TEST_SEED repeats the moments."""

import concurrent.futures
import os
import signal
import tempfile
import time

from faults import exited, killed_by, run_program, seed
from harness import failure_text, left_behind, report, run, running_game
from processes import PATIENCE, forbid_core_dumps, preload_env, signal_set, wait_ending, wait_signal_taken
from x_server import Xvfb

# (what, ignored at start, the signal sent, how the game must end: None plays on)
IGNORED = [
    ("nohup: SIGHUP", {signal.SIGHUP}, signal.SIGHUP, None),
    ("background: SIGINT", {signal.SIGINT, signal.SIGQUIT}, signal.SIGINT, None),
    ("background: SIGQUIT", {signal.SIGINT, signal.SIGQUIT}, signal.SIGQUIT, None),
    ("background: SIGTERM", {signal.SIGINT, signal.SIGQUIT}, signal.SIGTERM, killed_by(signal.SIGTERM)),
    ("nohup: SIGINT", {signal.SIGHUP}, signal.SIGINT, killed_by(signal.SIGINT)),
]

# (what, a second SIGTERM during the write, the write let go, the patience for it in ms)
SLOW_WRITES = [
    ("one SIGTERM, a slow write", False, True, 3600 * 1000),
    ("two SIGTERMs, a slow write", True, True, 3600 * 1000),
    ("two SIGTERMs, a write that never ends", True, False, 1000),
]
END_PATIENCE = 1.0   # end_patience_ms, in seconds

# A stop past the archive check's bound on its running time (10 s), on the game's clocks.
STOP_SECONDS = 12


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
def check_slow_write(args, xvfb, what, second, let_go, patience_ms):
    with tempfile.TemporaryDirectory(prefix="krellwick-gate-") as gates:
        gate = os.path.join(gates, "fsync")
        env = preload_env(args.build, KRELLWICK_FAULT_FSYNC_GATE=gate,
                          KRELLWICK_TEST_FILE_WRITE_PATIENCE_MS=str(patience_ms))
        # A server of its own: its screenshots show this game alone.
        with running_game(args, None, options=["--window", "--record", "run.demo"], env=env) as game:
            return slow_write(args, xvfb, game, gate, second, let_go)


def slow_write(args, xvfb, game, gate, second, let_go):
    pid = game.process.pid
    game.wait_until("the intro", game.shows_intro)
    os.kill(pid, signal.SIGTERM)
    wait_signal_taken(pid, signal.SIGTERM)
    deadline = time.monotonic() + PATIENCE
    while not os.path.exists(gate + ".held"):
        if game.process.poll() is not None or time.monotonic() > deadline:
            return "the game ended, or never wrote its recording: %r" % game.error_text()
        time.sleep(0.01)
    if second:
        # Past the patience for a second ask, counted from the game's taking the first however
        # late a loaded machine let it: the end is due at once, but for the write.
        time.sleep(END_PATIENCE + 0.5)
        os.kill(pid, signal.SIGTERM)
        wait_signal_taken(pid, signal.SIGTERM)
        game.run_on("the game to end at once, were it not waiting for the write")
        if let_go and game.process.poll() is not None:
            return "the second SIGTERM did not wait for the write"
    if let_go:
        open(gate, "w").close()
    ending = wait_ending(game.process, PATIENCE)
    if ending != killed_by(signal.SIGTERM):
        return "ended with %s: %r" % (ending, game.error_text())
    left = left_behind(game.folder)
    if not let_go:
        # Ended while the write still hung: not waited for past the patience, and nothing is left.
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
    with running_game(args, None, wait=False, options=["--window"], env=env, preexec=os.setpgrp,
                      clock=True) as game:
        pid = game.process.pid
        deadline = time.monotonic() + PATIENCE
        while not children(pid):
            if time.monotonic() > deadline or game.process.poll() is not None:
                return "the check's child was never seen"
            time.sleep(0.001)
        os.killpg(pid, signal.SIGSTOP) if whole_group else os.kill(pid, signal.SIGSTOP)
        game.clock.jump(STOP_SECONDS)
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
            jobs.append(("stopped %g s in the check%s" % (STOP_SECONDS, ", with its child" if whole_group else ""),
                         pool.submit(check_stopped_during_the_check, args, whole_group)))
        results = [(what, job.result()) for what, job in jobs]
    report(results)


run(test)

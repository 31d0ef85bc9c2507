# SPDX-License-Identifier: MIT
"""processes.py: the programs a test starts: the one bound against hangs, how a program ended (a
core told apart), a program run to its end, its signals as /proc shows them, no core files, and
the preload libraries of tests/ (file-system faults, a faked pad, a clock the test sets)."""

import ctypes
import os
import resource
import signal
import subprocess
import tempfile
import time

# Seconds a wait for something the program or a tool must do may last before the test calls it a
# hang: the window of a sanitizer build starting on 2 loaded cores takes a few seconds, a replay
# of level 0 half a minute.
PATIENCE = 120


def end_with_parent():
    """In a child before it execs: it gets SIGTERM when the test that started it ends, however the
    test ends (a timeout's kill included), so no server outlives its test."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


class Ending:
    """How a process ended: "exited" with a status, "killed" by a signal, or "dumped" (killed, with a core)."""

    KINDS = {os.CLD_EXITED: "exited", os.CLD_KILLED: "killed", os.CLD_DUMPED: "dumped"}

    def __init__(self, kind, number):
        self.kind, self.number = kind, number

    def __eq__(self, other):
        if not isinstance(other, Ending):
            return NotImplemented
        return (self.kind, self.number) == (other.kind, other.number)

    def __hash__(self):
        return hash((self.kind, self.number))

    def __repr__(self):
        if self.kind == "exited":
            return "exit status %d" % self.number
        name = signal.Signals(self.number).name
        return name + (" with a core" if self.kind == "dumped" else "")


def wait_ending(process, timeout):
    """Reaps a subprocess.Popen and says how it ended, or None if it still runs after timeout seconds.
    Unlike Popen.wait it tells a death with a core from one without."""
    deadline = time.monotonic() + timeout
    while True:
        info = os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOHANG)
        if info is not None and info.si_pid == process.pid:
            ending = Ending(Ending.KINDS[info.si_code], info.si_status)
            process.returncode = info.si_status if ending.kind == "exited" else -info.si_status
            return ending
        if time.monotonic() > deadline:
            return None
        time.sleep(0.01)


class Ended:
    """A program run to its end: how it ended, its status as subprocess gives it (negative for a
    signal), what it wrote, its wall-clock and processor seconds (its own and its waited-for
    children's)."""

    def __init__(self, ending, stdout, stderr, seconds, processor_seconds):
        self.ending, self.stdout, self.stderr = ending, stdout, stderr
        self.status = None if ending is None else ending.number if ending.kind == "exited" else -ending.number
        self.seconds, self.processor_seconds = seconds, processor_seconds

    @property
    def returncode(self):
        """The status, by subprocess's name for it."""
        return self.status

    def lines(self):
        """What it wrote to standard error, line by line."""
        return self.stderr.splitlines()


def run_to_end(program, options=(), folder=None, env=None, stdin=b"", timeout=PATIENCE, preexec=None,
               stdout=None, on_start=None, hang_fails=True):
    """Runs program with options in folder (the current one if None) with env (the whole environment;
    this process's if None), fed stdin, until it ends; returns an Ended.  stdout, if given, is where
    its standard output goes (its text is then ""); on_start(process), if given, runs once it has
    started (to signal it, with os.kill: Popen's own calls would reap it before its end is read).
    A program still running after timeout seconds is killed and the test fails, that being a hang;
    with hang_fails False it returns an Ended whose ending is None instead."""
    with tempfile.TemporaryFile() as given, tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        given.write(stdin)
        given.seek(0)
        started = time.monotonic()
        process = subprocess.Popen([program] + list(options), cwd=folder, env=env, stdin=given,
                                   stdout=out if stdout is None else stdout, stderr=err, preexec_fn=preexec)
        ending, usage = None, None
        try:
            if on_start:
                on_start(process)
            deadline = started + timeout
            while True:
                pid, status, usage = os.wait4(process.pid, os.WNOHANG)
                if pid == process.pid:
                    break
                if time.monotonic() > deadline:
                    if hang_fails:
                        raise AssertionError("%s %s did not end within %d s" % (
                            os.path.basename(program), " ".join(options), timeout))
                    break
                time.sleep(0.005)
            if pid == process.pid:
                if os.WIFEXITED(status):
                    ending = Ending("exited", os.WEXITSTATUS(status))
                else:
                    ending = Ending("dumped" if os.WCOREDUMP(status) else "killed", os.WTERMSIG(status))
                process.returncode = ending.number if ending.kind == "exited" else -ending.number
        finally:
            if process.returncode is None:
                process.kill()
                process.wait()
        seconds = time.monotonic() - started
        out.seek(0)
        err.seek(0)
        return Ended(ending, out.read().decode(errors="replace") if stdout is None else "",
                     err.read().decode(errors="replace"), seconds,
                     usage.ru_utime + usage.ru_stime if ending else None)


def wait_signal_taken(pid, signal_number, timeout=PATIENCE):
    """Waits until signal_number, sent to the process pid, is pending no more: the process has taken
    it (or ended).  A second ask timed from here is timed from the game's own first."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            status = open("/proc/%d/status" % pid).read()
        except OSError:
            return
        if "\nState:\tZ" in status or signal_number not in signal_set(pid, "ShdPnd") | signal_set(pid, "SigPnd"):
            return
        if time.monotonic() > deadline:
            raise AssertionError("%s stayed pending for %d s" % (signal.Signals(signal_number).name, timeout))
        time.sleep(0.005)


def signal_set(pid, field):
    """The signals in one mask of /proc/PID/status: "SigCgt" (caught), "SigIgn", "SigBlk"."""
    for line in open("/proc/%d/status" % pid).read().splitlines():
        if line.startswith(field + ":"):
            mask = int(line.split()[1], 16)
            return {n + 1 for n in range(64) if mask >> n & 1}
    return set()


def forbid_core_dumps():
    """No child of this test leaves a core: a core limit of 1 byte stops the dump both to a file
    and to a core_pattern pipe (systemd-coredump, apport), which ignores the limit otherwise.
    A death that would have dumped shows as killed, by a signal whose default is to dump."""
    hard = resource.getrlimit(resource.RLIMIT_CORE)[1]
    try:
        resource.setrlimit(resource.RLIMIT_CORE, (1, hard if hard != 0 else 1))
    except (ValueError, OSError):
        resource.setrlimit(resource.RLIMIT_CORE, (0, hard))   # a hard limit of 0 only root may raise


def preload_env(build, library="faults", **asked):
    """The variables that preload tests/libkrellwick_<library>.so (the file-system faults of
    tests/faults/faults.cpp unless another is named), with those asked of it."""
    env = {"LD_PRELOAD": os.path.join(build, "tests", "libkrellwick_%s.so" % library),
           # The sanitizer runtime would insist on coming first in the library list.
           "ASAN_OPTIONS": ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))}
    env.update(asked)
    return env


def joined_env(*envs):
    """The variables of envs, one over the other, their preload libraries all kept (LD_PRELOAD's
    list joined)."""
    joined = {}
    for env in envs:
        for name, value in env.items():
            if name == "LD_PRELOAD" and joined.get(name):
                value = joined[name] + " " + value
            joined[name] = value
    return joined

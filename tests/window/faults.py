# SPDX-License-Identifier: MIT
"""faults.py: what the hostile-run tests share: unnamed files, locales made on the spot, displays that
never answer or answer once, limits, seeds, and the program run to its end with a bound against
hangs."""

import os
import random
import socket
import subprocess
import threading
import time

from harness import test_seed
from processes import PATIENCE, Ending, run_to_end
from x_server import no_display_env


def seed(default=1919):
    """The tests' random generator, seeded as test_seed says (and prints)."""
    return random.Random(test_seed(default))


def sanitized(program):
    """Whether the program is the sanitizer build, which cannot run under a limit on address space."""
    libraries = subprocess.run(["ldd", program], capture_output=True, text=True).stdout
    return "libasan" in libraries


def unnamed_files(pid, folder):
    """The files the process holds open in folder without a name there (O_TMPFILE), as the paths of
    its descriptors in /proc."""
    found = []
    fds = "/proc/%d/fd" % pid
    for fd in os.listdir(fds):
        try:
            target = os.readlink(os.path.join(fds, fd))
        except OSError:
            continue
        if target.startswith(os.path.realpath(folder) + "/#") and target.endswith(" (deleted)"):
            found.append(os.path.join(fds, fd))
    return found


def run_program(program, folder, options=(), env=None, preexec=None, stdout=None, timeout=PATIENCE,
                on_start=None):
    """processes.run_to_end in folder, killed after timeout seconds (its ending then None, for the
    test to report) instead of failing at once: env is the whole environment; stdout, if given, is
    where its standard output goes; on_start(process) runs once it started."""
    return run_to_end(program, options, folder=folder, env=env, preexec=preexec, stdout=stdout, timeout=timeout,
                      on_start=on_start, hang_fails=False)


def make_locale(name, folder):
    """Compiles the locale name (as "de_DE.UTF-8") into folder with localedef, for LOCPATH: the test
    needs no locale installed on the machine, only the definitions of Debian's locales package.
    Returns None, or why it cannot be made."""
    language, charmap = name.split(".")
    done = subprocess.run(["localedef", "-i", language, "-f", charmap, os.path.join(folder, name)],
                          capture_output=True, text=True)
    # localedef warns about some definitions and still writes the locale (status 1).
    if not os.path.exists(os.path.join(folder, name, "LC_NUMERIC")):
        return "localedef cannot make %s (is the locales package installed?): %s" % (
            name, (done.stderr or done.stdout).strip().splitlines()[-1:])
    return None


class SilentDisplay:
    """A display at 127.0.0.1:N that takes connections and never reads them (they are held in
    connections); notes when the first came."""

    first_number = 170   # the displays tried, from here to 999

    def __init__(self):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        for number in range(self.first_number, 1000):
            try:
                self.socket.bind(("127.0.0.1", 6000 + number))
                break
            except OSError:
                continue
        else:
            raise RuntimeError("no free port for a display")
        self.socket.listen(8)
        self.display = "127.0.0.1:%d" % number
        self.connections, self.first_at = [], None
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        while True:
            try:
                connection, _ = self.socket.accept()
            except OSError:
                return
            self.take(connection)

    def take(self, connection):
        if self.first_at is None:
            self.first_at = time.monotonic()
        self.connections.append(connection)   # never read, never answered

    def env(self):
        return dict(os.environ, DISPLAY=self.display)

    def close(self):
        self.socket.close()
        for connection in self.connections:
            connection.close()


class AnswersOnce(SilentDisplay):
    """A silent display that answers the first connection, passing it on to a real X server: a
    display that stopped answering just after the game's probe.  connections holds the later ones."""

    first_number = 300

    def __init__(self, xvfb):
        self.path = "/tmp/.X11-unix/X" + xvfb.display.lstrip(":")
        super().__init__()

    def take(self, connection):
        if self.first_at is not None:
            super().take(connection)
            return
        self.first_at = time.monotonic()
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.connect(self.path)
        for a, b in ((connection, server), (server, connection)):
            threading.Thread(target=self.pass_on, args=(a, b), daemon=True).start()

    @staticmethod
    def pass_on(source, sink):
        try:
            while True:
                data = source.recv(65536)
                if not data:
                    break
                sink.sendall(data)
        except OSError:
            pass
        finally:
            for s in (source, sink):
                try:
                    s.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass


def killed_by(signal_number):
    return Ending("killed", signal_number)


def exited(status):
    return Ending("exited", status)


def table_runs(data_home):
    """The runs of the high-score table kept under data_home, best first, as (score, the path of its
    recording), read from the table's own text (docs/score-table.md)."""
    folder = os.path.join(data_home, "krellwick")
    try:
        lines = open(os.path.join(folder, "scores.txt")).read().splitlines()
    except FileNotFoundError:
        return []
    return [(int(fields[1]), os.path.join(folder, fields[6]))
            for fields in (line.split() for line in lines) if fields[:1] == ["run"]]


def kept_run_problem(program, data_home, score):
    """What is wrong with the table under data_home, which must hold one run, of score points, whose
    recording --verify passes; None when nothing is."""
    runs = table_runs(data_home)
    if [s for s, _ in runs] != [score]:
        return "the table holds %s, not one run of %d" % (runs, score)
    done = run_to_end(program, ["--verify", runs[0][1]], env=no_display_env(XDG_DATA_HOME=data_home))
    if done.ending != exited(0):
        return "--verify of the kept run: %s, %r" % (done.ending, done.stderr)
    return None

# SPDX-License-Identifier: MIT
"""faults.py: what the hostile-run tests share: the preload library of file-system faults, unnamed
files, locales made on the spot, a display that answers once, limits, seeds, and the program run to
its end with a bound against hangs."""

import os
import random
import socket
import subprocess
import threading

from harness import test_seed
from processes import PATIENCE, Ending, run_to_end


def seed(default=1919):
    """The tests' random generator, seeded as test_seed says (and prints)."""
    return random.Random(test_seed(default))


def preload_env(build, library="faults", **asked):
    """The variables that preload tests/libkrellwick_<library>.so (the file-system faults of
    tests/faults/faults.cpp unless another is named), with those asked of it."""
    env = {"LD_PRELOAD": os.path.join(build, "tests", "libkrellwick_%s.so" % library),
           # The sanitizer runtime would insist on coming first in the library list.
           "ASAN_OPTIONS": ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))}
    env.update(asked)
    return env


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


class AnswersOnce:
    """A display at 127.0.0.1:N that answers the first connection, passing it on to a real X server,
    and takes every later one without ever answering: a display that stopped answering just after
    the game's probe."""

    def __init__(self, xvfb):
        self.path = "/tmp/.X11-unix/X" + xvfb.display.lstrip(":")
        self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        for number in range(300, 1000):
            try:
                self.listener.bind(("127.0.0.1", 6000 + number))
                break
            except OSError:
                continue
        else:
            raise RuntimeError("no free port for a display")
        self.listener.listen(8)
        self.display = "127.0.0.1:%d" % number
        self.held = []
        self.closed = False
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        first = True
        while not self.closed:
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            if not first:
                self.held.append(client)   # never read, never answered
                continue
            first = False
            server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            server.connect(self.path)
            for a, b in ((client, server), (server, client)):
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

    def env(self):
        return dict(os.environ, DISPLAY=self.display)

    def close(self):
        self.closed = True
        self.listener.close()
        for client in self.held:
            client.close()


def killed_by(signal_number):
    return Ending("killed", signal_number)


def exited(status):
    return Ending("exited", status)

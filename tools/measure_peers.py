#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""measure_peers.py: the game beside a bare Allegro loop and any other games, each in a window of the same size on a private X server: CPU, the X server's CPU, peak memory, voluntary context switches.

    python3 tools/measure_peers.py --program build/krellwick --build build \\
        --peer 'alex4=/usr/games/alex4;wait 3;key Escape;wait 1.5;key Return;wait 3' \\
        --peer 'kraptor=/usr/games/kraptor -windowscreen -640x480 -nosound;wait 4;click 18,5;wait 1;click 30,20;wait 2;key Return;wait 72;click 196,320;wait 3'

(alex4: ESC leaves the story, RETURN starts a game; kraptor: Game, New game, the
skill asked, its story watched, and OK in the shop begins level 1.)

The tool builds tools/bare_loop.cpp (a 1 ms timer, one stretch of a 320 x 240
picture to the window 70 times a second, rest(1) in between) with the C++
compiler and the library's pkg-config flags.  Then, for each of --runs rounds,
it runs every program in turn (the rounds interleave them), each on its own
Xvfb at depth 24: the game is taken through the intro and the menu into level
0's play, the bare loop is left to run, and each peer goes through the steps
given after its command:

    wait SECONDS     key KEYSYM     click X,Y (a left click at that point of the screen)

Once there, it measures for --seconds: the CPU time of the program (all its
threads) and of its X server, as a share of one core; the voluntary context
switches a second, summed over the program's threads; and the program's peak
resident memory (VmHWM).  The report gives the median of the rounds and each
program's ratios to the bare loop.  --shots saves a picture of every window
as the first round's measurement begins, to show what was measured.
"""

import argparse
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))

from art_compare import write_png  # noqa: E402
from harness import Game, game_folder  # noqa: E402
from measure_pace import cpu_model, cpu_seconds, memory_kib  # noqa: E402
from x_server import Xvfb  # noqa: E402

BARE_LOOP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bare_loop.cpp")


def build_bare_loop(folder):
    program = os.path.join(folder, "bare_loop")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "allegro"], capture_output=True, text=True,
                           check=True).stdout.split()
    subprocess.run([os.environ.get("CXX", "c++"), "-O2", "-o", program, BARE_LOOP] + flags, check=True)
    return program


class Subject:
    """One program of the comparison: how to start it and bring it to the state measured."""

    def __init__(self, name, command, steps=(), kind="peer"):
        self.name, self.command, self.steps, self.kind = name, command, list(steps), kind
        self.runs = []   # one dict of figures a round

    def start(self, args, xvfb, home):
        if self.kind == "game":
            folder = game_folder(args.build)
            options = [] if args.scale == 2 else ["--scale", str(args.scale)]
            game = Game(self.command[0], folder, xvfb, options=options)
            game.folder_to_remove = folder
            game.wait_for_window(scale=args.scale)
            game.to_play()
            return game
        env = {"HOME": home}
        game = Game(self.command[0], home, xvfb, env=env, options=self.command[1:])
        game.folder_to_remove = None
        for step in self.steps:
            verb, _, value = step.strip().partition(" ")
            if verb == "wait":
                time.sleep(float(value))
            elif verb == "key":
                game.press(value.strip(), 0.15)
            elif verb == "click":
                x, y = value.split(",")
                game.xdotool("mousemove", x.strip(), y.strip())
                game.click()
            elif verb:
                raise SystemExit("measure_peers.py: %s: unknown step %r" % (self.name, step))
            if game.process.poll() is not None:
                raise SystemExit("measure_peers.py: %s ended at start: %s" % (self.name, game.error_text()[-300:]))
        return game

    def stop(self, game):
        if self.kind == "game":
            game.quit_with_escape()
        elif self.kind == "bare":
            game.press("Escape")
            try:
                game.process.wait(10)
            except subprocess.TimeoutExpired:
                pass
        game.close()


def screen_for(args):
    w, h = 320 * args.scale, 240 * args.scale
    return (max(1024, w + 64), max(768, h + 64))


def measure_once(subject, args, round_number):
    xvfb = Xvfb(size=screen_for(args))
    home = tempfile.mkdtemp(prefix="measure-peers-")
    game = None
    try:
        game = subject.start(args, xvfb, home)
        pid = game.process.pid
        if args.shots and round_number == 0:
            screen = game.screenshot()
            write_png(os.path.join(args.shots, "%s.png" % subject.name.replace(" ", "_")),
                      [[screen.rgb(x, y) for x in range(320 * args.scale)] for y in range(240 * args.scale)])
        started = time.monotonic()
        cpu0, x0, v0 = cpu_seconds(pid), cpu_seconds(xvfb.process.pid), game.thread_sleeps()
        time.sleep(args.seconds)
        cpu1, x1, v1 = cpu_seconds(pid), cpu_seconds(xvfb.process.pid), game.thread_sleeps()
        wall = time.monotonic() - started
        if not v0 or not v1:
            raise SystemExit("measure_peers.py: %s ended while measured: %s" % (subject.name, game.error_text()[-300:]))
        peak = memory_kib(pid)[1]
        switches = sum(v1[t] - v0[t] for t in v1 if t in v0)
        subject.runs.append({"cpu": 100 * (cpu1 - cpu0) / wall, "x": 100 * (x1 - x0) / wall,
                             "rss": peak / 1024, "switches": switches / wall})
        subject.stop(game)
    finally:
        if game:
            game.close()
            if game.folder_to_remove:
                shutil.rmtree(game.folder_to_remove, ignore_errors=True)
        xvfb.close()
        shutil.rmtree(home, ignore_errors=True)


def median(subject, key):
    return statistics.median(run[key] for run in subject.runs)


def report(subjects, args):
    print("machine: %d cores, %s, load %s" % (os.cpu_count(), cpu_model(),
                                             " ".join(open("/proc/loadavg").read().split()[:3])))
    print("each program in a %dx%d window on its own Xvfb (depth 24), measured %.0f s in each of %d rounds"
          % (320 * args.scale, 240 * args.scale, args.seconds, len(subjects[0].runs)))
    print()
    print("%-12s %22s %22s %22s %26s" % ("program", "CPU, % of a core", "X server, % of a core",
                                          "peak RSS, MiB", "voluntary switches/s"))
    for s in subjects:
        cells = []
        for key, form in (("cpu", "%.1f"), ("x", "%.1f"), ("rss", "%.1f"), ("switches", "%.0f")):
            values = [form % run[key] for run in s.runs]
            cells.append("%s (%s)" % (form % median(s, key), ", ".join(values)))
        print("%-12s %22s %22s %22s %26s" % tuple([s.name] + cells))
    bare = subjects[1]
    print()
    print("ratios to the bare loop (medians): CPU, X server, peak RSS, voluntary switches")
    for s in subjects:
        print("%-12s %s" % (s.name, ", ".join("%.2f" % (median(s, k) / median(bare, k)) if median(bare, k) else "-"
                                               for k in ("cpu", "x", "rss", "switches"))))
    game = subjects[0]
    for s in subjects[2:]:
        print("%-12s game / %s: CPU %.2f, X server %.2f" % ("", s.name, median(game, "cpu") / median(s, "cpu"),
                                                        median(game, "x") / median(s, "x")))


def parse_peer(text):
    name, _, rest = text.partition("=")
    if not rest:
        raise SystemExit("measure_peers.py: --peer wants NAME=COMMAND[;STEP...], got %r" % text)
    parts = rest.split(";")
    return Subject(name.strip(), shlex.split(parts[0]), parts[1:])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default="build/krellwick", help="the krellwick program")
    parser.add_argument("--build", default="build", help="the folder with its images.dat and config.ini")
    parser.add_argument("--peer", action="append", default=[], metavar="NAME=COMMAND[;STEP...]",
                        help="another game, and the steps that bring it into play (repeatable)")
    parser.add_argument("--seconds", type=float, default=20, help="how long each program is measured a round")
    parser.add_argument("--runs", type=int, default=3, help="rounds; the report gives their median")
    parser.add_argument("--scale", type=int, default=2, help="the game's scale; the bare loop's window matches")
    parser.add_argument("--shots", help="a folder for a picture of each window as measuring begins")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    work = tempfile.mkdtemp(prefix="measure-peers-build-")
    try:
        subjects = [Subject("krellwick", [os.path.abspath(args.program)], kind="game"),
                    Subject("bare loop", [build_bare_loop(work), str(args.scale)], ["wait 2"], kind="bare")]
        subjects += [parse_peer(p) for p in args.peer]
        for round_number in range(args.runs):
            for subject in subjects:
                measure_once(subject, args, round_number)
        report(subjects, args)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()

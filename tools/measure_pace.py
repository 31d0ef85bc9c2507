#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""measure_pace.py: runs the game in a window under Xvfb on the game screen and prints its pace, CPU share and memory.

Needs a build with the pace report compiled in:

    cmake -S . -B build-pace -DKRELLWICK_PACE_REPORT=ON -DKRELLWICK_TESTS=OFF -DKRELLWICK_BENCH=OFF
    cmake --build build-pace -j
    python3 tools/measure_pace.py --program build-pace/krellwick --build build-pace

The game goes from the intro through the menu into level 0's play and is left
there with the pointer still (in a 640x480 window, or as --scale and
--fullscreen ask, on an X screen of --screen's size); from then on the script samples, once a second,
the process's CPU time and memory from /proc, and collects the pace lines the
program writes on standard error.  ESC ends the run, and the program's last
line gives the totals.
"""

import argparse
import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))

from harness import Game, game_folder  # noqa: E402
from x_server import Xvfb  # noqa: E402

PACE_LINE = re.compile(r"krellwick pace (now|at the end): ticks (\d+) consumed, (-?\d+) pending; "
                       r"elapsed ([\d.]+) ms; .*frames (\d+),")
CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid, task=None):
    """User and system time of every thread of the process so far, or of one of its threads."""
    path = "/proc/%d/stat" % pid if task is None else "/proc/%d/task/%d/stat" % (pid, task)
    fields = open(path).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLOCK_TICKS


def thread_seconds(pid):
    """{thread id: CPU seconds so far}; the main thread's id is the process id."""
    return dict((int(task), cpu_seconds(pid, int(task))) for task in os.listdir("/proc/%d/task" % pid))


def memory_kib(pid):
    """(resident now, resident peak) in KiB."""
    values = {}
    for line in open("/proc/%d/status" % pid):
        name, _, rest = line.partition(":")
        if name in ("VmRSS", "VmHWM"):
            values[name] = int(rest.split()[0])
    return values["VmRSS"], values["VmHWM"]


def pace_lines(game):
    """(when, ticks consumed, pending, elapsed ms, frames) of every pace line so far."""
    return [(m.group(1), int(m.group(2)), int(m.group(3)), float(m.group(4)), int(m.group(5)))
            for m in PACE_LINE.finditer(game.error_text())]


def reach_play(game, watch_screen, scale):
    """Intro, menu, START GAME, the briefing left: level 0 in play.  The screenshots are read
    only at depth 24; at any other depth the keys are pressed after fixed waits."""
    game.wait_for_window(scale=scale)
    if not watch_screen:
        for key in ("space", "Return", "space"):
            time.sleep(1)
            game.press(key)
        time.sleep(1)
        return
    game.to_play()


def measure(args):
    xvfb = Xvfb(depth=args.depth, size=args.screen)
    folder = game_folder(args.build)
    options = ([] if args.scale is None else ["--scale", args.scale]) + (["--fullscreen"] if args.fullscreen else [])
    game = Game(args.program, folder, xvfb, options=options)
    try:
            # Full-screen fills Xvfb's screen, which has no other mode, at the largest whole scale
            # that fits (2 at 640x480); --scale auto comes at whatever whole scale fits.
        if args.fullscreen:
            scale = max(2, min(args.screen[0] // 320, args.screen[1] // 240))
        elif args.scale == "auto":
            scale = None
        else:
            scale = int(args.scale or 2)
        reach_play(game, args.depth == 24, scale)
        pid = game.process.pid
        started = time.monotonic()
        cpu_start = cpu_seconds(pid)
        threads_start = thread_seconds(pid)
        xvfb_cpu_start = cpu_seconds(xvfb.process.pid)
        samples = []   # (seconds since start, resident KiB)
        peak = 0
        while time.monotonic() - started < args.seconds:
            time.sleep(1)
            resident, peak = memory_kib(pid)
            samples.append((time.monotonic() - started, resident))
        wall = time.monotonic() - started
        cpu = cpu_seconds(pid) - cpu_start
        threads = dict((task, seconds - threads_start.get(task, 0)) for task, seconds in thread_seconds(pid).items())
        xvfb_cpu = cpu_seconds(xvfb.process.pid) - xvfb_cpu_start

        game.quit_with_escape()
        lines = pace_lines(game)
    finally:
        game.close()
        xvfb.close()
        shutil.rmtree(folder, ignore_errors=True)

    if not lines or lines[-1][0] != "at the end":
        print("no pace report: is the program built with KRELLWICK_PACE_REPORT=ON?\n%s" % game.error_text())
        return 1

    print("machine: %d cores, %s, load %s" % (os.cpu_count(), cpu_model(), " ".join(open("/proc/loadavg").read().split()[:3])))
    shown = ("full-screen %dx%d" % (320 * game.scale, 240 * game.scale) if args.fullscreen else
             "window %dx%d (scale %d%s)" % (320 * game.scale, 240 * game.scale, game.scale,
                                             ", auto" if args.scale == "auto" else ""))
    print("measured on the game screen (level 0 in play) for %.1f s, X server %dx%d at depth %d, %s"
          % (wall, args.screen[0], args.screen[1], args.depth, shown))
    print()
    print("from inside (pace report):")
    for when, ticks, pending, elapsed, frames in lines:
        print("  %-10s ticks consumed %8d + %2d pending, elapsed %10.1f ms, consumed - elapsed %+7.1f (%+.3f%%), frames %6d"
              % (when, ticks, pending, elapsed, ticks - elapsed, 100 * (ticks - elapsed) / elapsed, frames))
    # The longest stretch of whole report lines no longer than the window asked for.
    reports = [line for line in lines if line[0] == "now"]
    span = best_span(reports, args.window * 1000)
    if span:
        (_, t0, _, e0, f0), (_, t1, _, e1, f1) = span
        drift = (t1 - t0) - (e1 - e0)
        print("  over %.1f s of play: %d ticks in %.1f ms, %+.1f ticks (%+.3f%%); %.1f frames/s"
              % ((e1 - e0) / 1000, t1 - t0, e1 - e0, drift, 100 * drift / (e1 - e0), (f1 - f0) * 1000 / (e1 - e0)))
    _, ticks, pending, elapsed, frames = lines[-1]
    print("  whole run: %d ticks in %.1f ms (%+.3f%%); %.1f frames/s"
          % (ticks, elapsed, 100 * (ticks - elapsed) / elapsed, frames * 1000 / elapsed))
    print()
    print("from outside (/proc):")
    print("  CPU share of one core: %.1f%% (%.2f s of CPU in %.1f s); Xvfb meanwhile %.1f%%"
          % (100 * cpu / wall, cpu, wall, 100 * xvfb_cpu / wall))
    # The main thread runs the loop; the library adds its timer thread and an X event thread.
    print("  by thread: " + ", ".join("%s %.1f%%" % ("main" if task == pid else "library thread %d" % task, 100 * seconds / wall)
                                      for task, seconds in sorted(threads.items())))
    first = samples[min(4, len(samples) - 1)]
    print("  resident memory: %.1f MiB at %.0f s, %.1f MiB at %.0f s (growth %+d KiB); peak %.1f MiB"
          % (first[1] / 1024, first[0], samples[-1][1] / 1024, samples[-1][0], samples[-1][1] - first[1], peak / 1024))
    return 0


def best_span(reports, window_ms):
    """The pair of report lines furthest apart within window_ms (at least 1 s apart)."""
    best = None
    for i, a in enumerate(reports):
        for b in reports[i + 1:]:
            gap = b[3] - a[3]
            if 1000 <= gap <= window_ms + 1000 and (best is None or gap > best[1][3] - best[0][3]):
                best = (a, b)
    return best


def cpu_model():
    for line in open("/proc/cpuinfo"):
        if line.startswith("model name"):
            return line.split(":", 1)[1].strip()
    return "unknown CPU"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", default="build-pace/krellwick", help="a krellwick built with KRELLWICK_PACE_REPORT=ON")
    parser.add_argument("--build", default="build-pace", help="the folder with its images.dat and config.ini")
    parser.add_argument("--seconds", type=float, default=60, help="how long to measure on the game screen")
    parser.add_argument("--window", type=float, default=20, help="the span, in seconds, for the pace figure")
    parser.add_argument("--depth", type=int, default=24,
                        help="the X server's colour depth; at 16 the library needs no colour conversion")
    parser.add_argument("--scale", help="passed to the game as --scale (a whole number or auto); without it, none")
    parser.add_argument("--fullscreen", action="store_true", help="passed to the game: full-screen")
    parser.add_argument("--screen", default="1024x768", help="the X server's screen size, WIDTHxHEIGHT")
    args = parser.parse_args()
    args.screen = tuple(int(v) for v in args.screen.split("x"))
    args.program = os.path.abspath(args.program)
    args.build = os.path.abspath(args.build)
    sys.exit(measure(args))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""measure_peers.py: the game beside the X11 floor, a bare Allegro loop and any other games, each in a window of the same size on a private X server: CPU, the X server's CPU, frames a second as the server draws them, the cost of a frame against the game's, peak memory, voluntary context switches.

    cmake --build build --target krellwick bare_loop floor_push count_frames
    python3 tools/measure_peers.py --program build/krellwick --build build \\
        --peer 'alex4=/usr/games/alex4;wait 3;key Escape;wait 1.5;key Return;wait 3' \\
        --peer 'kraptor=/usr/games/kraptor -windowscreen -640x480 -nosound;wait 4;click 18,5;wait 1;click 30,20;wait 2;key Return;wait 72;click 196,320;wait 3'

(alex4: ESC leaves the story, RETURN starts a game; kraptor: Game, New game, the
skill asked, its story watched, and OK in the shop begins level 1.)

Besides the game and the peers it runs, from the build folder:

    floor            tools/floor_push.cpp: an image of the window's size pushed with
                     XShmPutImage 70 times a second and nothing else
    floor, filled    the same, the image filled anew before each push
    bare loop 16     tools/bare_loop.cpp (a 1 ms timer, one stretch of a 320 x 240
                     picture to the window 70 times a second, rest(1) in between) at
                     16 bits, which the library converts to the display's 32 for
                     every frame
    bare loop 32     the same loop at the display's own depth: nothing converted

For each of --runs rounds, it runs every program in turn (the rounds
interleave them), each on its own Xvfb at depth 24, the program and its server
pinned to --cores: the game is taken through the intro and the menu into level
0's play, and twice more to two still pictures: level 0's briefing, and a
paused replay of tests/recordings/levels_0_to_2.rec; the floors and the bare
loops are left to run, and each peer goes through the steps given after its
command:

    wait SECONDS     key KEYSYM     click X,Y (a left click at that point of the screen)

Once there, it measures for --seconds: the CPU time of the program (all its
threads) and of its X server, as a share of one core; what the X server draws
(tools/count_frames.cpp, from its DAMAGE extension, not what the program says it
draws): its updates a second, bursts of drawing, one a frame, and the area drawn
a second, in whole windows; the voluntary context switches a second, summed
over the program's threads; and the program's peak resident memory (VmHWM).
The report gives the median of the rounds, and each program's CPU per frame
(per update), alone and with its X server's, as a ratio to the game's.  --shots saves a
picture of every window as the first round's measurement begins, to show what
was measured.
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
from harness import GAME_BACKGROUND, Game, game_folder  # noqa: E402
from measure_pace import cpu_model, cpu_seconds, memory_kib  # noqa: E402
from x_server import Xvfb  # noqa: E402

# The programs of the build that the tool runs besides the game.
HELPERS = ("bare_loop", "floor_push", "count_frames")
# The recording the game's paused replay shows.
RECORDING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "recordings",
                         "levels_0_to_2.rec")


def helper(args, name):
    path = os.path.join(args.build, name)
    if not os.access(path, os.X_OK):
        raise SystemExit("measure_peers.py: no %s in %s: cmake --build %s --target %s"
                         % (name, args.build, args.build, " ".join(HELPERS)))
    return path


def pin(pid, cores):
    """Every thread of the process onto the cores (threads it starts later inherit them)."""
    for task in os.listdir("/proc/%d/task" % pid):
        os.sched_setaffinity(int(task), cores)


class Subject:
    """One program of the comparison: how to start it and bring it to the state measured; for the
    game, the place: "play" (level 0's), "briefing" (level 0's) or "paused replay"."""

    def __init__(self, name, command, steps=(), kind="peer", place="play"):
        self.name, self.command, self.steps, self.kind, self.place = name, command, list(steps), kind, place
        self.runs = []   # one dict of figures a round

    def start(self, args, xvfb, home):
        on_cores = lambda: os.sched_setaffinity(0, args.cores)  # noqa: E731
        if self.kind == "game":
            folder = game_folder(args.build)
            options = [] if args.scale == 2 else ["--scale", str(args.scale)]
            if self.place == "paused replay":
                shutil.copy(RECORDING, os.path.join(folder, "run.rec"))
                options += ["--replay", "run.rec"]
            game = Game(self.command[0], folder, xvfb, options=options, preexec=on_cores)
            game.folder_to_remove = folder
            game.wait_for_window(scale=args.scale)
            if self.place == "play":
                game.to_play()
            elif self.place == "briefing":
                game.to_menu()
                game.hold_until("Return", "level 0's briefing", game.shows_briefing)
            else:
                # Into level 0's play, then SPACE pauses; the snapshots that the viewer makes
                # ahead of a pause, a few seconds' worth for this short recording, are made first.
                game.wait_until("the replay's play", lambda s: game.sees(s, 2, 100, GAME_BACKGROUND, 8))
                game.tap("space")
                time.sleep(2)
            return game
        env = {"HOME": home}
        game = Game(self.command[0], home, xvfb, env=env, options=self.command[1:], preexec=on_cores)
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
                # Held for a fixed time: a peer's main thread may never sleep (kraptor's does
                # not on its menus), so its sleeps cannot tell when it has seen the button.
                game.click(hold=0.15)
            elif verb:
                raise SystemExit("measure_peers.py: %s: unknown step %r" % (self.name, step))
            if game.process.poll() is not None:
                raise SystemExit("measure_peers.py: %s ended at start: %s" % (self.name, game.error_text()[-300:]))
        return game

    def stop(self, game):
        if self.kind == "game":
            game.quit_with_escape()
        elif self.kind == "yardstick":
            game.press("Escape", 0.15)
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
    pin(xvfb.process.pid, args.cores)
    home = tempfile.mkdtemp(prefix="measure-peers-")
    game = None
    try:
        game = subject.start(args, xvfb, home)
        pid = game.process.pid
        if args.shots and round_number == 0:
            screen = game.screenshot()
            write_png(os.path.join(args.shots, "%s.png" % subject.name.replace(" ", "_")),
                      [[screen.rgb(x, y) for x in range(320 * args.scale)] for y in range(240 * args.scale)])
        # The counter runs on other cores than the program and its server.
        counter = subprocess.Popen([helper(args, "count_frames"), str(args.seconds), str(320 * args.scale),
                                    str(240 * args.scale)], env=xvfb.env(),
                                   stdout=subprocess.PIPE, text=True, preexec_fn=lambda: os.sched_setaffinity(
                                       0, set(range(os.cpu_count())) - args.cores or args.cores))
        started = time.monotonic()
        cpu0, x0, v0 = cpu_seconds(pid), cpu_seconds(xvfb.process.pid), game.thread_sleeps()
        time.sleep(args.seconds)
        cpu1, x1, v1 = cpu_seconds(pid), cpu_seconds(xvfb.process.pid), game.thread_sleeps()
        wall = time.monotonic() - started
        counted = dict(zip(*[iter(counter.communicate(timeout=60)[0].split())] * 2))
        if not v0 or not v1:
            raise SystemExit("measure_peers.py: %s ended while measured: %s" % (subject.name, game.error_text()[-300:]))
        peak = memory_kib(pid)[1]
        switches = sum(v1[t] - v0[t] for t in v1 if t in v0)
        subject.runs.append({"cpu": 100 * (cpu1 - cpu0) / wall, "x": 100 * (x1 - x0) / wall,
                             "updates": int(counted["updates"]) / float(counted["seconds"]),
                             "fps": float(counted["windows"]) / float(counted["seconds"]),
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
    print("each program in a %dx%d window on its own Xvfb (depth 24), both pinned to cores %s, measured %.0f s in "
          "each of %d rounds" % (320 * args.scale, 240 * args.scale, ",".join(map(str, sorted(args.cores))),
                                 args.seconds, len(subjects[0].runs)))
    print()
    columns = (("cpu", "CPU, % of a core", "%.2f"), ("x", "X server, % of a core", "%.2f"),
               ("updates", "updates/s (X server)", "%.1f"), ("fps", "windows/s (X server)", "%.1f"),
               ("rss", "peak RSS, MiB", "%.1f"),
               ("switches", "voluntary switches/s", "%.0f"))
    print("%-15s" % "program" + "".join(" %28s" % title for _, title, _ in columns))
    for s in subjects:
        cells = []
        for key, _, form in columns:
            cells.append("%s (%s)" % (form % median(s, key), ", ".join(form % run[key] for run in s.runs)))
        print("%-15s" % s.name + "".join(" %28s" % cell for cell in cells))
    game = subjects[0]
    print()
    print("a frame's (an update's) cost as a ratio to the game's (medians): the program's CPU, and with its "
          "X server's")
    for s in subjects:
        if not median(s, "updates"):
            print("%-15s no frames drawn" % s.name)
            continue
        alone = (median(s, "cpu") / median(s, "updates")) / (median(game, "cpu") / median(game, "updates"))
        both = (((median(s, "cpu") + median(s, "x")) / median(s, "updates")) /
                ((median(game, "cpu") + median(game, "x")) / median(game, "updates")))
        print("%-15s %.2f, %.2f" % (s.name, alone, both))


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
    parser.add_argument("--cores", default="0-2", help="the cores each program and its X server run on, e.g. 0-2")
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    first, _, last = args.cores.partition("-")
    args.cores = set(range(int(first), int(last or first) + 1))
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    w, h = str(320 * args.scale), str(240 * args.scale)
    game = [os.path.abspath(args.program)]
    subjects = [Subject("krellwick", game, kind="game"),
                Subject("briefing", game, kind="game", place="briefing"),
                Subject("paused replay", game, kind="game", place="paused replay"),
                Subject("floor", [helper(args, "floor_push"), w, h], ["wait 1"], kind="yardstick"),
                Subject("floor, filled", [helper(args, "floor_push"), "--fill", w, h], ["wait 1"], kind="yardstick"),
                Subject("bare loop 16", [helper(args, "bare_loop"), str(args.scale), "16"], ["wait 2"],
                        kind="yardstick"),
                Subject("bare loop 32", [helper(args, "bare_loop"), str(args.scale), "0"], ["wait 2"],
                        kind="yardstick")]
    subjects += [parse_peer(p) for p in args.peer]
    for round_number in range(args.runs):
        for subject in subjects:
            measure_once(subject, args, round_number)
    report(subjects, args)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""count_instructions.py: instructions per call of the benchmarks' measured functions, and per frame of the real program in a window, counted by callgrind.

Timings on a shared machine wander by tens of percent; instruction counts
do not, so a speed change is judged by them.  For each case it runs one
benchmark under valgrind's callgrind, collecting only inside the function
measured, and divides the instructions by the number of calls:

    python3 tools/count_instructions.py build/bench/krellwick_bench

With --window, the real program and its X server (a private Xvfb at depth
24) both run under callgrind; the program is taken into level 0's play as the
window tests take it there, and then SECONDS of it are counted: the
instructions a frame of each part of the loop's pass, and of the X server:

    python3 tools/count_instructions.py --window build/krellwick --build build [--scale N] [--seconds S]
"""

import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

# (benchmark, the function collected and counted)
CASES = [
    ("game_tick/level:12", "update_tick(tick_command const&)"),
    ("game_tick/level:0", "update_tick(tick_command const&)"),
    ("game_frame/level:12", "draw_frame(BITMAP*)"),
    ("game_frame/level:0", "draw_frame(BITMAP*)"),
    ("intro_frame", "draw_frame(BITMAP*)"),
]


def calls_and_cost(path, function):
    """Calls of function and the instructions spent inside it (collection was on only there)."""
    ids = {}
    calls = 0
    total = 0
    target = None
    for line in open(path):
        named = re.match(r"c?fn=\((\d+)\)(?: (.*))?$", line.rstrip("\n"))
        if named:
            number, name = named.groups()
            if name:
                ids[number] = name
            target = ids.get(number) if line.startswith("cfn=") else None
            continue
        if line.startswith("calls=") and target == function:
            calls += int(line.split("=", 1)[1].split()[0])
        elif line.startswith("summary:") or line.startswith("totals:"):
            total = int(line.split()[1])
    return calls, total


# (what, the function whose instructions, its callees' with them, are counted) of a loop pass
WINDOW_PARTS = [
    ("the whole pass of the loop", "run_loop_pass()"),
    ("the game's ticks", "update_tick("),
    ("drawing the 320x240 picture", "draw_screen("),
    ("showing it: all of the below", "i_show_frame(BITMAP*)"),
    ("  widening and converting into the screen's lines", "i_scale_picture("),
    ("  the library's update of the screen (XShmPutImage)", "_xwin_update_screen"),
    ("  the fence: waiting for the frame before", "i_wait_until_frame_taken()"),
    ("  the fence: sent after the frame", "i_send_frame()"),
    ("the X events, once a pass", "i_take_display_events()"),
]


def inclusive_costs(path):
    """({function: instructions in it and its callees}, {function: calls}, total) of a callgrind file."""
    names, own, in_callees, calls = {}, collections.Counter(), collections.Counter(), collections.Counter()
    function = callee = None
    pending = None
    total = 0
    for line in open(path):
        line = line.rstrip("\n")
        named = re.match(r"(c?fn)=\((\d+)\)(?: (.*))?$", line)
        if named:
            kind, number, name = named.groups()
            if name:
                names[number] = name
            if kind == "fn":
                function = names[number]
            else:
                callee = names[number]
        elif line.startswith("calls="):
            pending = int(line.split("=", 1)[1].split()[0])
        elif line.startswith(("summary:", "totals:")):
            total = int(line.split()[1])
        elif line[:1].isdigit() or line[:1] in "+-*":
            fields = line.split()
            if len(fields) < 2:
                continue
            if pending is None:
                own[function] += int(fields[1])
            else:
                if callee != function:   # a recursive call is in its own cost already
                    in_callees[function] += int(fields[1])
                calls[callee] += pending
                pending = None
    return dict((f, own[f] + in_callees[f]) for f in set(own) | set(in_callees)), calls, total


def cost_of(costs, calls, prefix):
    """(instructions, calls) of the functions whose names begin with prefix."""
    found = [f for f in costs if f.startswith(prefix)]
    return sum(costs[f] for f in found), sum(calls[f] for f in found)


def count_window(args):
    """The real program and its X server under callgrind, SECONDS of level 0 counted."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "window"))
    from harness import Game, game_folder
    from x_server import Xvfb

    work = tempfile.mkdtemp(prefix="count-instructions-")
    # The harness starts "Xvfb" from the PATH: a script of that name first on it puts the server
    # under callgrind too.
    server_out = os.path.join(work, "xvfb.out")
    with open(os.path.join(work, "Xvfb"), "w") as script:
        script.write("#!/bin/sh\nexec valgrind --tool=callgrind --callgrind-out-file=%s %s \"$@\"\n"
                     % (server_out, shutil.which("Xvfb")))
    os.chmod(os.path.join(work, "Xvfb"), 0o755)
    os.environ["PATH"] = work + os.pathsep + os.environ["PATH"]
    program_out = os.path.join(work, "program.out")
    xvfb = Xvfb(size=(max(1024, 320 * args.scale + 64), max(768, 240 * args.scale + 64)))
    folder = game_folder(os.path.abspath(args.build))
    options = ["--tool=callgrind", "--callgrind-out-file=" + program_out, os.path.abspath(args.window)]
    game = Game("valgrind", folder, xvfb, options=options + ["--scale", str(args.scale)])
    try:
        game.wait_for_window(scale=args.scale)
        game.to_play()
        for pid in (game.process.pid, xvfb.process.pid):
            subprocess.run(["callgrind_control", "-z", str(pid)], check=True, capture_output=True)
        time.sleep(args.seconds)
        for pid in (game.process.pid, xvfb.process.pid):
            subprocess.run(["callgrind_control", "-d", str(pid)], check=True, capture_output=True)
        game.quit_with_escape()
        costs, calls, _ = inclusive_costs(program_out + ".1")
        _, _, server_total = inclusive_costs(server_out + ".1")
    finally:
        game.close()
        xvfb.close()
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)
    frames = cost_of(costs, calls, "i_show_frame(BITMAP*)")[1]
    print("level 0 in a %dx%d window, %d frames counted; instructions a frame:"
          % (320 * args.scale, 240 * args.scale, frames))
    for what, prefix in WINDOW_PARTS:
        instructions, n = cost_of(costs, calls, prefix)
        print("  %-52s %10.0f  (%.1f calls)" % (what, instructions / frames, n / frames))
    print("  %-52s %10.0f" % ("the X server", server_total / frames))


def count_benchmarks(bench):
    bench = os.path.abspath(bench)
    for benchmark, function in CASES:
        with tempfile.TemporaryDirectory() as folder:
            out = os.path.join(folder, "callgrind.out")
            subprocess.run(["valgrind", "--tool=callgrind", "--toggle-collect=" + function,
                            "--callgrind-out-file=" + out, bench, "--benchmark_filter=^%s$" % benchmark,
                            "--benchmark_min_time=0.01"],
                           check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            calls, total = calls_and_cost(out, function)
        if calls == 0:
            print("%-20s no calls of %s seen" % (benchmark, function))
        else:
            print("%-20s %10.0f instructions per %s (%d calls)" % (benchmark, total / calls, function, calls))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bench", nargs="?", help="the benchmark program")
    parser.add_argument("--window", metavar="PROGRAM", help="count the real program in a window instead")
    parser.add_argument("--build", default="build", help="with --window: the folder with images.dat and config.ini")
    parser.add_argument("--scale", type=int, default=2, help="with --window: the window's scale")
    parser.add_argument("--seconds", type=float, default=10, help="with --window: how long to count")
    args = parser.parse_args()
    if args.window:
        count_window(args)
    elif args.bench:
        count_benchmarks(args.bench)
    else:
        parser.error("give the benchmark program, or --window PROGRAM")


main()

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""count_instructions.py: instructions per call of the benchmarks' measured functions, counted by callgrind.

Timings on a shared machine wander by tens of percent; instruction counts
do not, so a speed change is judged by them.  For each case it runs one
benchmark under valgrind's callgrind, collecting only inside the function
measured, and divides the instructions by the number of calls:

    python3 tools/count_instructions.py build/bench/krellwick_bench
"""

import os
import re
import subprocess
import sys
import tempfile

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


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: count_instructions.py BENCH_PROGRAM")
    bench = os.path.abspath(sys.argv[1])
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


main()

# SPDX-License-Identifier: MIT
"""check_layers_catches.py: check_layers.py fails on each kind of fault it is there to catch, and
passes the same lines where they are allowed, each on a small tree of its own.

usage: check_layers_catches.py CHECK_LAYERS
"""

import os
import subprocess
import sys
import tempfile

FOLDERS = ["game/world", "platform", "config", "program"]

# (file under src/, a line in it, the words the check must say, or None for a pass)
CASES = [
    ("config/a.cpp", '#include "program/b.h"', "config/ includes program/, a folder above it"),
    ("game/world/a.cpp", "int held = key[3];", "reads the library's input globals"),
    ("config/a.cpp", "#include <unistd.h>", "includes <unistd.h>, a header of calls into the system"),
    ("config/a.cpp", "#include <sys/stat.h>", "includes <sys/stat.h>"),
    ("config/a.cpp", "#include <chrono>", "includes <chrono>"),
    ("config/a.cpp", "auto here = std::filesystem::current_path();", "std::filesystem::current_path calls"),
    ("config/a.cpp", "auto now = std::chrono::steady_clock::now();", "steady_clock::now calls"),
    ("config/a.cpp", 'FILE *f = std::fopen("x", "r");', "std::fopen calls"),
    ("platform/i_a.cpp", "#include <unistd.h>", None),
    ("platform/i_a.cpp", "auto here = std::filesystem::current_path();", None),
    ("config/a.cpp", "auto up = std::filesystem::path(p).parent_path();", None),
    ("config/a.cpp", "int n = 0;   // not <unistd.h>, nor std::fopen", None),
]


def main():
    check = sys.argv[1]
    wrong = []
    for path, line, words in CASES:
        with tempfile.TemporaryDirectory() as tree:
            for folder in FOLDERS:
                os.makedirs(os.path.join(tree, "src", folder))
                with open(os.path.join(tree, "src", folder, "keep.h"), "w") as f:
                    f.write("#pragma once\n")
            with open(os.path.join(tree, "src", path), "w") as f:
                f.write(line + "\n")
            run = subprocess.run([sys.executable, check, tree] + FOLDERS, capture_output=True, text=True)
            if words is None and (run.returncode != 0 or run.stderr):
                wrong.append("%s: %r was refused: %s" % (path, line, run.stderr.strip()))
            elif words is not None and (run.returncode != 1 or words not in run.stderr):
                wrong.append("%s: %r was not refused with %r: %r" % (path, line, words, run.stderr.strip()))
    for w in wrong:
        print("check_layers_catches.py: " + w, file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check_hacking.py: fails when HACKING.md names a path that is gone, or leaves out a folder of src/.

HACKING.md is the maintainer's map of the house; a map that names a file that moved, or has no row
for a layer, misleads the next reader. Every path in backticks that begins with src/, tests/,
tools/, docs/, data/ or bench/ must exist (a pattern: match something), and every folder of KRELLWICK_FOLDERS must have a row
of the folder table. The tests run it (the test "hacking").

    tools/check_hacking.py SOURCE_DIR FOLDER...
"""

import glob
import os
import re
import sys

PATH = re.compile(r"`((?:src|tests|tools|docs|data|bench)/[^` ]*)`")
ROW = re.compile(r"^\| `src/([^`]+?)/` \|", re.M)


def main():
    if len(sys.argv) < 3:
        print("usage: check_hacking.py SOURCE_DIR FOLDER...", file=sys.stderr)
        return 2
    top = sys.argv[1]
    layers = sys.argv[2:]
    with open(os.path.join(top, "HACKING.md"), encoding="utf-8") as f:
        text = f.read()
    faults = []
    for path in sorted(set(PATH.findall(text))):
        if not glob.glob(os.path.join(top, path)):
            faults.append("HACKING.md names %s, which is not there" % path)
    rows = set(ROW.findall(text))
    for folder in layers:
        if folder not in rows:
            faults.append("HACKING.md has no row for src/%s/ in its table of folders" % folder)
    for folder in sorted(rows - set(layers)):
        faults.append("HACKING.md has a row for src/%s/, which is no folder of KRELLWICK_FOLDERS" % folder)
    for fault in faults:
        print("check_hacking.py: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

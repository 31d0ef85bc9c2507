# SPDX-License-Identifier: MIT
"""check_screenshots.py: the README's screenshots made twice come out the same, byte for byte: one
640x480 PNG for each line of the table, each of them a picture of its own.

usage: check_screenshots.py SCREENSHOTS_TOOL ARCHIVE TABLE
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile


def names_in(table):
    """The screenshots' names, in the table's order."""
    names = []
    for line in open(table).read().splitlines():
        words = line.split("#", 1)[0].split()
        if words:
            names.append(words[0])
    return names


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n" and head[12:16] == b"IHDR", "%s is not a PNG" % path
    return struct.unpack(">II", head[16:24])


def main():
    tool, archive, table = sys.argv[1:4]
    names = names_in(table)
    assert names, "the table names no screenshot"
    runs = [tempfile.mkdtemp(prefix="krellwick-screenshots-") for _ in range(2)]
    try:
        for out in runs:
            done = subprocess.run([tool, archive, table, out], capture_output=True, text=True, timeout=600)
            assert done.returncode == 0, "the screenshots tool failed:\n" + done.stdout + done.stderr
        made = [sorted(os.listdir(out)) for out in runs]
        assert made[0] == made[1] == sorted(n + ".png" for n in names), "made %s for the table's %s" % (made, names)
        pictures = {}
        for name in names:
            first, second = (open(os.path.join(out, name + ".png"), "rb").read() for out in runs)
            assert first == second, "%s.png differs between two runs" % name
            assert png_size(os.path.join(runs[0], name + ".png")) == (640, 480), name
            assert first not in pictures, "%s.png is the same picture as %s.png" % (name, pictures.get(first))
            pictures[first] = name
        print("%d screenshots, the same bytes twice: %s" % (len(names), ", ".join(names)))
    finally:
        for out in runs:
            shutil.rmtree(out, ignore_errors=True)


try:
    main()
except AssertionError as failure:
    print("FAILED:", failure)
    sys.exit(1)
print("passed")

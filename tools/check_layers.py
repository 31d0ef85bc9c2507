#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check_layers.py: fails when a folder of src/ includes a folder above it, or the game reads the devices itself.

The folders stand in the order CMakeLists.txt gives them (KRELLWICK_FOLDERS), bottom to top; each
may include only itself and those below it. A folder is named by its path under src/ ("game/world"),
and every folder that holds a source file is one of them. The intro, the menu, the world and the
drawers read the player's input only from the tick's command, so no file under game/front/,
game/world/ or game/render/ names the library's input globals. The tests run it (the test "layers").

    tools/check_layers.py SOURCE_DIR FOLDER...
"""

import os
import re
import sys

READ_ONLY_THE_COMMAND = ["game/front", "game/world", "game/render"]
INPUT_GLOBALS = re.compile(r"\bkey\[|\bmouse_x\b|\bmouse_y\b|\bmouse_b\b")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_/]+)/[^/"]+"')


def source_folders(src):
    """Every folder under src/ that holds a file, by its path under src/."""
    found = []
    for root, _, files in os.walk(src):
        if files:
            found.append(os.path.relpath(root, src).replace(os.sep, "/"))
    return sorted(found)


def main():
    if len(sys.argv) < 3:
        print("usage: check_layers.py SOURCE_DIR FOLDER...", file=sys.stderr)
        return 2
    src = os.path.join(sys.argv[1], "src")
    layers = sys.argv[2:]
    faults = []
    for folder in source_folders(src):
        if folder not in layers:
            faults.append("src/%s/ is in no layer (add it to KRELLWICK_FOLDERS in CMakeLists.txt)" % folder)
    for folder in layers:
        here = os.path.join(src, folder)
        if not os.path.isdir(here):
            faults.append("src/%s/ is named in KRELLWICK_FOLDERS but is not there" % folder)
            continue
        for name in sorted(os.listdir(here)):
            path = os.path.join(here, name)
            if not os.path.isfile(path):
                continue
            with open(path, encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    where = "src/%s/%s:%d" % (folder, name, number)
                    m = INCLUDE.match(line)
                    if m and m.group(1) in layers and layers.index(m.group(1)) > layers.index(folder):
                        faults.append("%s: %s/ includes %s/, a folder above it" % (where, folder, m.group(1)))
                    if folder in READ_ONLY_THE_COMMAND and INPUT_GLOBALS.search(line.split("//")[0]):
                        faults.append("%s: reads the library's input globals, not the tick's command" % where)
    for fault in faults:
        print("check_layers.py: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

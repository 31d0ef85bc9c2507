#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check_layers.py: fails when a folder of src/ includes a folder above it, the game reads the devices itself, or a system call is made outside the platform edge.

The folders stand in the order CMakeLists.txt gives them (KRELLWICK_FOLDERS), bottom to top; each
may include only itself and those below it. A folder is named by its path under src/ ("game/world"),
and every folder that holds a source file is one of them. The intro, the menu, the world and the
drawers read the player's input only from the tick's command, so no file under game/front/,
game/world/ or game/render/ names the library's input globals. Every call into the system (files,
processes, signals, threads, clocks) is made in src/platform/, so no other folder includes a system
header or calls what touches the disk or reads a clock through the C++ library (std::filesystem's
operations, std::fopen, the std::chrono clocks); std::filesystem::path's own arithmetic is free. The
tests run it (the test "layers").

    tools/check_layers.py SOURCE_DIR FOLDER...
"""

import os
import re
import sys

READ_ONLY_THE_COMMAND = ["game/front", "game/world", "game/render"]
INPUT_GLOBALS = re.compile(r"\bkey\[|\bmouse_x\b|\bmouse_y\b|\bmouse_b\b")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_/]+)/[^/"]+"')

EDGE = "platform"
SYSTEM_HEADER = re.compile(
    r"^\s*#\s*include\s+<((?:sys|linux|asm|X11|netinet|arpa)/[^>]+"
    r"|(?:unistd|fcntl|pwd|grp|signal|poll|dirent|time|termios|sched|spawn|pthread|setjmp|dlfcn"
    r"|semaphore|netdb|syslog)\.h|csignal|csetjmp|ctime|chrono|thread|future)>")
SYSTEM_CALL = re.compile(
    r"\bstd::filesystem::(?:current_path|read_symlink|(?:symlink_)?status|exists|is_\w+|create_\w+"
    r"|remove\w*|rename|copy\w*|canonical|weakly_canonical|absolute|file_size|last_write_time"
    r"|permissions|resize_file|space|temp_directory_path|\w*directory_iterator)\b"
    r"|\bstd::(?:fopen|freopen|tmpfile|rename|system)\b|\b\w+_clock::now\b")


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
                    code = line.split("//")[0]
                    if folder in READ_ONLY_THE_COMMAND and INPUT_GLOBALS.search(code):
                        faults.append("%s: reads the library's input globals, not the tick's command" % where)
                    if folder != EDGE:
                        header = SYSTEM_HEADER.match(code)
                        if header:
                            faults.append("%s: includes <%s>, a header of calls into the system, outside src/%s/"
                                          % (where, header.group(1), EDGE))
                        call = SYSTEM_CALL.search(code)
                        if call:
                            faults.append("%s: %s calls the system outside src/%s/" % (where, call.group(0), EDGE))
    for fault in faults:
        print("check_layers.py: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

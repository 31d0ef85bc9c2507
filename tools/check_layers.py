#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check_layers.py: fails when a folder of src/ includes a folder above it, the game reads the devices itself, the world sees the library, or a system call is made outside the platform edge.

The folders stand in the order CMakeLists.txt gives them (KRELLWICK_FOLDERS), bottom to top; each
may include only itself and those below it. A folder is named by its path under src/ ("game/world"),
and every folder that holds a source file is one of them. Only the platform edge (platform/) reads
the input devices: no other file names the library's keyboard, pointer, wheel, joystick, typed-key,
shift-state or polling globals and calls, so the game reads the player only from the tick's command.
No file under game/world/ includes a library header (allegro*, X11), itself or through the headers
it includes, so the world's rules build and run without the library. Every call into the system
(files, processes, signals, threads, clocks) is made in src/platform/, so no other folder includes a
system header or calls what touches the disk or reads a clock through the C++ library
(std::filesystem's operations, std::fopen, the std::chrono clocks); std::filesystem::path's own
arithmetic is free. Comments and strings do not count. The tests run it (the test "layers";
tests/tools/check_layers_test.py tries it on trees made to break each rule).

    tools/check_layers.py SOURCE_DIR FOLDER...
"""

import os
import re
import sys

THE_EDGE = "platform"
INPUT_READS = re.compile(
    r"(?<![\w.>])(?:key|joy)\s*\[|\b(?:key_shifts|keypressed|readkey|ureadkey|num_joysticks|"
    r"mouse_[xyzwb]|mouse_pos|get_mouse_mickeys|poll_\w+|\w+_needs_poll|"
    r"keyboard_(?:u|lowlevel_)?callback|mouse_callback|joystick_callback)\b")
WITHOUT_THE_LIBRARY = "game/world"
LIBRARY_HEADER = re.compile(r'^\s*#\s*include\s*[<"]((?:allegro|xalleg|winalleg)[^>"]*|X11/[^>"]*)[>"]')
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_/]+)/[^/"]+"')
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# A comment, a string or a character, to be blanked out: a name in one reads nothing.
NOT_CODE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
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


def code_only(text):
    """The text with its comments, strings and characters blanked out, its lines where they were."""
    return NOT_CODE.sub(lambda m: "\n" * m.group(0).count("\n"), text)


def library_header_chain(src, path, seen):
    """The includes from the file at path (under src/) down to a library header, as a list of
    names ending in that header, or None; seen holds the files already looked through."""
    if path in seen or not os.path.isfile(os.path.join(src, path)):
        return None
    seen.add(path)
    with open(os.path.join(src, path), encoding="utf-8") as f:
        for line in f:
            m = LIBRARY_HEADER.match(line)
            if m:
                return [m.group(1)]
            m = QUOTED_INCLUDE.match(line)
            if m:
                chain = library_header_chain(src, m.group(1), seen)
                if chain:
                    return [m.group(1)] + chain
    return None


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
                text = f.read()
            for number, (line, code) in enumerate(zip(text.splitlines(), code_only(text).splitlines()), 1):
                where = "src/%s/%s:%d" % (folder, name, number)
                m = INCLUDE.match(line)
                if m and m.group(1) in layers and layers.index(m.group(1)) > layers.index(folder):
                    faults.append("%s: %s/ includes %s/, a folder above it" % (where, folder, m.group(1)))
                m = INPUT_READS.search(code)
                if folder != THE_EDGE and m:
                    faults.append("%s: reads the input devices (%s) outside %s/; the game reads the tick's "
                                  "command" % (where, m.group(0), THE_EDGE))
                if folder != THE_EDGE:
                    header = SYSTEM_HEADER.match(code)
                    if header:
                        faults.append("%s: includes <%s>, a header of calls into the system, outside src/%s/"
                                      % (where, header.group(1), THE_EDGE))
                    call = SYSTEM_CALL.search(code)
                    if call:
                        faults.append("%s: %s calls the system outside src/%s/" % (where, call.group(0), THE_EDGE))
            if folder == WITHOUT_THE_LIBRARY:
                chain = library_header_chain(src, "%s/%s" % (folder, name), set())
                if chain:
                    through = " (through %s)" % " > ".join(chain[:-1]) if len(chain) > 1 else ""
                    faults.append("src/%s/%s: includes the library header %s%s; the world is built without "
                                  "the library" % (folder, name, chain[-1], through))
    for fault in faults:
        print("check_layers.py: " + fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

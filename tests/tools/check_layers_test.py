#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check_layers_test.py: tools/check_layers.py tried on small trees, each made to break one of its rules or to keep them.

    check_layers_test.py CHECK_LAYERS_PY
"""

import os
import subprocess
import sys
import tempfile

LAYERS = ["game/base", "game/world", "platform", "config", "program"]

# The tree every case starts from: a world that reads the tick's command, an edge that reads the
# devices.
TREE = {
    "game/base/flags.h": "#pragma once\nextern int game_running;\n",
    "game/base/tick_command.h": "#pragma once\nstruct tick_command { int keys; };\n",
    "game/world/level_flow.cpp": '#include "game/base/flags.h"\n#include <cstdint>\n\nvoid update_level_flow()\n{\n}\n',
    "platform/i_input.cpp": '#include <allegro.h>\n#include "game/base/tick_command.h"\n\nint i_keys()\n{\n'
                            "    poll_keyboard();\n    return key[KEY_A] + key_shifts + mouse_b + joy[0].button[0].b;\n}\n",
    "config/places.cpp": '#include "platform/i_input.h"\n#include <filesystem>\n#include <string>\n',
    "program/main.cpp": '#include "platform/i_input.h"\n#include <allegro.h>\n\nint main() { clear_keybuf(); }\n',
}

WORLD = "game/world/level_flow.cpp"
CONFIG = "config/places.cpp"

# (what, file, line added to it, the words its fault names: None where the tree stays right)
CASES = [
    ("the tree as it is", None, None, None),
    ("the joystick", WORLD, "int b = joy[0].button[0].b;", "level_flow.cpp:7: reads the input devices (joy["),
    ("the shift state", WORLD, "int s = key_shifts;", "(key_shifts)"),
    ("a typed key waiting", WORLD, "bool k = keypressed();", "(keypressed)"),
    ("a typed key", WORLD, "int k = readkey();", "(readkey)"),
    ("a typed character", WORLD, "int k = ureadkey(nullptr);", "(ureadkey)"),
    ("a key held", WORLD, "int a = key[KEY_A];", "(key["),
    ("the wheel", WORLD, "int z = mouse_z;", "(mouse_z)"),
    ("the pointer", WORLD, "int x = mouse_x, y = mouse_y;", "(mouse_x)"),
    ("the buttons", WORLD, "int b = mouse_b;", "(mouse_b)"),
    ("polling the keyboard", WORLD, "poll_keyboard();", "(poll_keyboard)"),
    ("polling the joystick", WORLD, "poll_joystick();", "(poll_joystick)"),
    ("a keyboard callback", WORLD, "keyboard_lowlevel_callback = nullptr;", "(keyboard_lowlevel_callback)"),
    ("a key read by the program", "program/main.cpp", "int esc = key[KEY_ESC];", "main.cpp:5: reads the input"),
    ("a key read at the edge", "platform/i_input.cpp", "int esc = key[KEY_ESC];", None),
    ("names in a comment", WORLD, "// key[KEY_A], mouse_x and readkey() are read at the edge", None),
    ("names in a block comment", WORLD, "int a = 1; /* not key_shifts */", None),
    ("names in a string", WORLD, 'const char *help = "hold key[A] or poll_joystick()";', None),
    ("names that only look alike", WORLD, "int mouse_moved = binding.key[0] + pad->joy[1];", None),
    ("allegro.h in the world", WORLD, "#include <allegro.h>", "level_flow.cpp: includes the library header allegro.h"),
    ("one of the library's own headers", WORLD, "#include <allegro/keyboard.h>", "library header allegro/keyboard.h"),
    ("Xlib in the world", WORLD, "#include <X11/Xlib.h>", "library header X11/Xlib.h"),
    ("allegro.h by quotes", WORLD, '#include "allegro.h"', "library header allegro.h"),
    ("the library through a header below", "game/base/flags.h", "#include <allegro.h>",
     "level_flow.cpp: includes the library header allegro.h (through game/base/flags.h)"),
    ("the library below the world, not in it", "game/base/tick_command.h", "#include <allegro.h>", None),
    ("a folder above", WORLD, '#include "program/main.h"', "game/world/ includes program/, a folder above it"),
    ("a system header", CONFIG, "#include <unistd.h>", "includes <unistd.h>, a header of calls into the system"),
    ("a system header in a folder", CONFIG, "#include <sys/stat.h>", "includes <sys/stat.h>"),
    ("the C++ library's clocks' header", CONFIG, "#include <chrono>", "includes <chrono>"),
    ("a folder looked up", CONFIG, "auto here = std::filesystem::current_path();", "std::filesystem::current_path calls"),
    ("a clock read", CONFIG, "auto now = std::chrono::steady_clock::now();", "steady_clock::now calls"),
    ("a file opened", CONFIG, 'FILE *f = std::fopen(name, mode);', "std::fopen calls"),
    ("a system header at the edge", "platform/i_input.cpp", "#include <unistd.h>", None),
    ("the disk at the edge", "platform/i_input.cpp", "auto here = std::filesystem::current_path();", None),
    ("a path's own arithmetic", CONFIG, "auto up = std::filesystem::path(p).parent_path();", None),
    ("system names in a comment", CONFIG, "int n = 0;   // not <unistd.h>, nor std::fopen", None),
]


def make_tree(root, changed, added):
    for path, text in TREE.items():
        os.makedirs(os.path.join(root, "src", os.path.dirname(path)), exist_ok=True)
        if path == changed:
            text += added + "\n"
        with open(os.path.join(root, "src", path), "w") as f:
            f.write(text)


def main():
    checker = sys.argv[1]
    failures = []
    for what, changed, added, wanted in CASES:
        with tempfile.TemporaryDirectory(prefix="krellwick-layers-") as root:
            make_tree(root, changed, added)
            done = subprocess.run([sys.executable, checker, root] + LAYERS, capture_output=True, text=True)
        if wanted is None:
            problem = None if done.returncode == 0 and not done.stderr else "refused: %r" % done.stderr
        else:
            problem = None if done.returncode == 1 and wanted in done.stderr else \
                "status %d, %r, wanted %r" % (done.returncode, done.stderr, wanted)
        print("%-40s %s" % (what, problem or ("passes" if wanted is None else "fails, as it must")))
        if problem:
            failures.append("%s: %s" % (what, problem))
    if failures:
        print("FAILED: " + "; ".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())

// SPDX-License-Identifier: MIT
// controls.h: [keys] and [gamepad] of config.ini: the game's actions on keys, and on a pad's buttons and axes, of the player's choice.
//
// Both sections are read through the library's configuration, key by key,
// so they come from whichever file (or merge of files) the library reads.
// A value that cannot be used is named in one line and its action keeps
// the designed binding; a configuration without the sections plays exactly
// as designed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/bindings.h"
#include "game/base/tick_command.h"

// The actions [keys] may move, in the order the section lists them.
enum key_action {
    key_walk_left,
    key_walk_right,
    key_jump,   // also leaves the intro and ends a briefing
    key_reload,
    key_all_jump,
    key_grid,
    key_action_count
};

// The designed keys with [keys] read over them.  UP, DOWN and ENTER (and
// ESC, which is no game key) stay where they are; problems gets one line
// for each entry left aside.
key_bindings read_key_bindings(std::vector<std::string> *problems);

extern const char *const pad_action_names[pad_action_count];
extern const char *const pad_axis_use_names[pad_axis_use_count];

// The designed bindings with [gamepad] read over them; problems gets one
// line for each entry left aside.
pad_bindings read_pad_bindings(std::vector<std::string> *problems);

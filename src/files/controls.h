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

#include "base/tick_command.h"

// The scancode of one of the library's key names: "SPACE", "F1", "LSHIFT",
// "0_PAD", with or without "KEY_" in front, in any case; 0 when it names no key.
int scancode_named(const char *name);
// The name of a scancode as scancode_named takes it, "?" for none.
const char *scancode_name(int scancode);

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

// The library scancode held for each game key: the design's keys, then
// [keys] read over them.  UP, DOWN and ENTER (and ESC, which is no game
// key) stay where they are; problems gets one line for each entry left aside.
void read_key_bindings(int scancodes[game_key_count], std::vector<std::string> *problems);

// What the pad's buttons may do, by the game key or the act each stands for.
enum pad_action {
    pad_jump,       // SPACE; on the menu also ENTER, for a press that began there
    pad_enter,      // ENTER
    pad_reload,     // R
    pad_all_jump,   // M
    pad_grid,       // F1
    pad_fire_left,
    pad_fire_right,
    pad_quit,   // held for a second: the end, as ESC
    pad_walk_left,
    pad_walk_right,
    pad_up,
    pad_down,
    pad_action_count
};
// The axes the pad is read by, each by its kernel number.
enum pad_axis_use {
    axis_walk_x,   // walks, and moves the menu selection
    axis_walk_y,
    axis_dpad_x,   // the same, from the D-pad
    axis_dpad_y,
    axis_aim_x,   // moves the pointer
    axis_aim_y,
    axis_trigger_left,   // fires the left-hand pistol
    axis_trigger_right,
    pad_axis_use_count
};
extern const char *const pad_action_names[pad_action_count];
extern const char *const pad_axis_use_names[pad_axis_use_count];

enum {
    pad_unbound = -1,
    pad_button_slots = 32,   // the library's buttons per pad
    pad_axis_slots = 15,     // the library's axes per pad: 5 sticks of at most 3
};

struct pad_bindings {
    int8_t buttons[pad_action_count];   // a button number, or pad_unbound
    int8_t axes[pad_axis_use_count];    // a kernel axis number, or pad_unbound
    int32_t dead_zone = 20;             // percent of full deflection the sticks ignore
    int32_t aim_speed = 640;            // picture pixels a second at full deflection
};

// The common Xbox-style layout as the Linux kernel numbers it: buttons
// 0 south, 2 west, 3 north, 4 and 5 the bumpers, 6 Back, 7 Start; axes 0 and
// 1 the left stick, 2 the left trigger, 3 and 4 the right stick, 5 the
// right trigger, 6 and 7 the D-pad.
pad_bindings designed_pad_bindings();

// The designed bindings with [gamepad] read over them; problems gets one
// line for each entry left aside.
pad_bindings read_pad_bindings(std::vector<std::string> *problems);

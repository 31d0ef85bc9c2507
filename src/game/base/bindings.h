// SPDX-License-Identifier: MIT
// bindings.h: the keys that hold the game keys, what a pad's buttons and axes stand for by kernel number, the layout the game is designed for, and the keys' names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game/base/tick_command.h"

// The library's scancode held for each game key.
struct key_bindings {
    int scancodes[game_key_count];
};

// SPACE, ENTER, UP, DOWN, A, D, R, M and F1, in the order of game_key.
key_bindings designed_key_bindings();

// ESC, which quits on any screen; no binding moves it.
extern const int quit_scancode;

// The scancode of one of the library's key names: "SPACE", "F1", "LSHIFT",
// "0_PAD", with or without "KEY_" in front, in any case; 0 when it names no key.
int scancode_named(const char *name);
// The name of a scancode as scancode_named takes it, "?" for none: at most
// 10 letters.
const char *scancode_name(int scancode);

// text, which names keys as {NAME} (a game key's designed key: "{SPACE}",
// "{space}", "{A}"), in the player's keys: each name as written while its
// key is the designed one, else the bound key's name ("Q", "LSHIFT").
std::string in_player_keys(std::string_view text, const key_bindings &keys);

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
enum { pad_unbound = -1 };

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

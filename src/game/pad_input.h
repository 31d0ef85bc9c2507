// SPDX-License-Identifier: MIT
// pad_input.h: a pad's buttons and axes made into the tick's command: asleep until its first press, the south button's screen, the sticks, Back held.
//
// Nothing here calls the library: i_pad reads the pads and hands each
// tick's reading in, so every rule can be driven tick by tick in a test.
#pragma once

#include <cstdint>

#include "game/base/bindings.h"
#include "game/base/tick_command.h"

enum {
    pad_slots = 8,             // the library's joysticks
    pad_quit_hold_ms = 1000,   // how long the quit button is held to end the game
};

// One pad as it is this tick.
struct pad_reading {
    uint32_t buttons = 0;               // bit b: button b down
    int8_t axes[pad_axis_slots] = {};   // by kernel number, -127..127 as the library scales them
};

// What the pads' buttons and axes do: the designed bindings until start-up
// reads [gamepad].
extern pad_bindings pad_controls;

// Takes one pad's reading of this tick into c, on the screen the tick
// begins on, at now_ms of the monotonic clock.  A pad is asleep until one
// of its buttons goes down after it was found; asleep it adds nothing.
// Awake, it adds the game keys and mouse buttons it holds, and the picture
// pixels its aim stick moves the pointer this tick to *aim_x and *aim_y.
void take_pad_reading(int pad, const pad_reading &r, int32_t screen, long long now_ms,
                      tick_command *c, float *aim_x, float *aim_y);

// Whether the pad, awake, has held its quit button for pad_quit_hold_ms by
// now_ms; quit_down is the button as read at this moment, so that a
// release the ticks have not yet seen still counts.
bool pad_quit_due(int pad, bool quit_down, long long now_ms);

// A pad found, or found again: asleep, and the buttons it holds as it is
// found count as no press (a stuck button wakes nothing).
void start_pad(int pad, const pad_reading &found);

// Settles the tick's pointer: c holds the mouse's, mouse_moved says whether
// the mouse moved since the last tick, and the aim sticks move the pointer
// by (aim_x, aim_y) picture pixels.  Whichever moved last sets it; the
// pad's pointer stays inside the picture.
void settle_pointer(bool mouse_moved, float aim_x, float aim_y, tick_command *c);

// Every pad asleep, the pointer the mouse's, the designed bindings (program start, tests).
void reset_pad_input();

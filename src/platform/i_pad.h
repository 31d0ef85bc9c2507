// SPDX-License-Identifier: MIT
// i_pad.h: the platform edge for gamepads: the library's joysticks found, read by kernel number each tick, watched for going away.
#pragma once

#include "game/base/tick_command.h"

// Has the library find its joysticks (through /dev/input/jsN, or the
// [joystick] joystick_device_N it reads from its configuration), so it
// comes after config.ini is the library's.  Says nothing: no pad is no fault.
void i_find_pads();

// Adds what the pads hold this tick to c, which holds the keyboard's and
// the mouse's, and settles the pointer between the mouse and the aim
// sticks; mouse_moved says whether the mouse moved since the last tick.
// A pad that stops answering is let go with one line on standard error;
// while none answers, a pad that appears at the device is taken up.
void i_read_pads(tick_command *c, bool mouse_moved);

// Whether a pad asks for the end: its quit button held for a second, as
// the pad is at this moment.
bool i_pad_asks_quit();

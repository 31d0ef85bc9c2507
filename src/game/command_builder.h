// SPDX-License-Identifier: MIT
// command_builder.h: the tick's command built from what the devices report, in the player's bindings, for the screen showing; and whether the devices ask for the end.
//
// The platform edge reports the keyboard, the mouse and the pads as they
// are; every rule of what they mean to the game lives here: the keys of the
// player's choice, a pad asleep until its first press, the sticks'
// hysteresis, the triggers, the aim stick moving the pointer, the south
// button's screen, Back held for a second.  Nothing here calls the library,
// so every rule can be driven tick by tick in a test.
#pragma once

#include <cstdint>

#include "game/base/bindings.h"
#include "game/base/tick_command.h"
#include "platform/i_input.h"

enum { pad_quit_hold_ms = 1000 };   // how long the quit button is held to end the game

// What the keys and the pads' buttons and axes do: the designed bindings
// until start-up reads [keys] and [gamepad].
extern key_bindings key_controls;
extern pad_bindings pad_controls;

// This tick's command from what the devices report, on the screen the tick
// begins on: the game keys the keyboard holds, the pointer, the mouse
// buttons, each with what an awake pad adds.  A pad is asleep from when it
// is found until one of its buttons goes down; asleep it adds nothing.
// The pointer is the mouse's, or the aim sticks', whichever moved last;
// the sticks' stays inside the picture.
tick_command build_tick_command(const device_report &devices, int32_t screen);

// Whether the devices ask for the end, on any screen: ESC down, or the quit
// button of an awake pad held for pad_quit_hold_ms.  Its press is timed from
// the tick that saw it; it counts as held only while down in devices, so a
// release the ticks have not yet seen ends nothing.
bool devices_ask_quit(const device_report &devices);

// devices_ask_quit of the keyboard and the pads as they are at this moment,
// at the loop's head; but for an end passed over, until they let go.
bool end_asked_by_devices();

// The end the devices ask now has been taken for something else (ESC out
// of a run watched from the score page): it does not end the program too.
void pass_over_asked_end();

// Every pad asleep, the pointer the mouse's, the designed bindings (program start, tests).
void reset_command_builder();

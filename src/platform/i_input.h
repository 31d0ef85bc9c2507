// SPDX-License-Identifier: MIT
// i_input.h: the platform edge for input: the tick's command filled from the keyboard, the mouse and the pads, and ESC.
#pragma once

#include "game/base/tick_command.h"

// The library reports the pointer in display pixels from the picture's
// top-left, in a window (beyond it too, while a button drags outside) and in
// full-screen alike.  Returns the picture coordinate for one axis of the
// library's value, with pixel_size display pixels to a picture pixel,
// clipped to 0..picture_size - 1.
int pointer_to_picture(int value, int picture_size, int pixel_size);

// The key the library reports for each game key, in the order of game_key:
// the design's, until start-up reads [keys] over them.
extern int game_key_scancodes[game_key_count];

// Fills c from the devices as they are now, each read once: the game keys
// held, the pointer in picture coordinates, the mouse buttons, each with
// what a pad adds.  Without a display, the keyboard and the mouse alone.
void i_read_devices(tick_command *c);

// Whether ESC is held, or a pad's quit button has been for a second, which
// ends the game on any screen.
bool i_escape_held();

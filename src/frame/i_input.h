// SPDX-License-Identifier: MIT
// i_input.h: the platform edge for input: mouse_x and mouse_y in picture coordinates, the keys held still.
#pragma once

#include "frame/i_video.h"

// The library reports the pointer in display pixels from the picture's
// top-left, in a window (beyond it too, while a button drags outside) and in
// full-screen alike.  Returns the picture coordinate for one axis of the
// library's value, with pixel_size display pixels to a picture pixel,
// clipped to 0..picture_size - 1.
int pointer_to_picture(int value, int picture_size, int pixel_size);

// Polls the mouse and rewrites mouse_x and mouse_y as picture coordinates,
// so that every reader sees the pointer as a position in the 320 x 240
// picture.  Once polled, the library changes the mouse globals only when
// polled again, so the values stay put until the next call.  Nothing
// happens without a display (tests write the globals themselves).
void read_pointer();

// Takes the keyboard's state into key[] now and keeps it there until the
// next call: the library's polled mode, in which clear_keybuf polls too.
// An update then reads the same keys from its first test to its last, as a
// recording of the tick has them.  Only recording and playing back use it;
// nothing happens without a keyboard (tests).
void read_keys();

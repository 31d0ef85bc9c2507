// SPDX-License-Identifier: MIT
// i_input.h: the platform edge for the pointer: mouse_x and mouse_y in picture coordinates.
#pragma once

#include "frame/i_video.h"

// A window reports window pixels 0..639 x 0..479 (and beyond, while a button
// drags outside); full-screen reports motion already clipped to 0..319 x
// 0..239.  Returns the picture coordinate for one axis of the library's value.
int pointer_to_picture(int value, int picture_size, display_kind kind);

// Polls the mouse and rewrites mouse_x and mouse_y as picture coordinates,
// so that every reader sees the pointer as a position in the 320 x 240
// picture.  Once polled, the library changes the mouse globals only when
// polled again, so the values stay put until the next call.  Nothing
// happens without a display (tests write the globals themselves).
void read_pointer();

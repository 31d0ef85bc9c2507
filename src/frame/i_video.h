// SPDX-License-Identifier: MIT
// i_video.h: the platform edge for the display: opening it and showing a frame.
#pragma once

#include <string>

struct BITMAP;

enum { picture_w = 320, picture_h = 240, display_w = 640, display_h = 480 };

enum display_kind { display_none = 0, display_fullscreen = 1, display_window = 2 };

// Which display start-up opened; display_none in tests.
extern display_kind display_opened;

// Opens the 640 x 480 display, full-screen or in a window, and sets the
// mouse range for that mode.  A refused full-screen mode falls back to the
// window once.  Returns "" on success, else the message for the player.
std::string open_display(bool fullscreen);

// Waits for the retrace if use_vsync is 1 and stretches the picture 2x to
// the display.  Nothing while no display is open.
void show_frame(BITMAP *picture);

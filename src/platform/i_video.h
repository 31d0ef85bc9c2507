// SPDX-License-Identifier: MIT
// i_video.h: the platform edge for the display: opening it at a scale, showing a frame.
#pragma once

#include <string>

struct BITMAP;

// The picture every screen draws into, in its own pixels, and the scale it
// is designed to be shown at (640 x 480).
enum { picture_w = 320, picture_h = 240, designed_scale = 2 };

enum display_kind { display_none = 0, display_fullscreen = 1, display_window = 2 };

// Which display start-up opened; display_none in tests.
extern display_kind display_opened;

// Display pixels per picture pixel, across and down alike: the full-screen
// picture's scale in full-screen, the window's in a window.
extern int display_scale;

// Opens the display: full-screen with the 320 x 240 picture at
// fullscreen_scale (640 x 480 at the designed 2), centred on black where the
// screen is larger, or a window of the picture at window_scale; sets
// display_opened, display_scale and the mouse range.  A refused full-screen
// mode falls back to the window once, and says so in one line on standard
// error.  Returns "" on success, else the message for the player.
std::string i_open_display(bool fullscreen, int fullscreen_scale, int window_scale);

// Puts the picture on the display, each picture pixel display_scale x
// display_scale display pixels, once the X server has taken the frame before
// (it has, but for a stalled server).  Nothing while no display is open.
void i_show_frame(BITMAP *picture);

// After a pass that showed no frame, its picture being still: nothing, but
// for the window tests (KRELLWICK_TEST_MARK_PASSES), which see each pass by
// the fence a frame shown sends, and so see this one's too.
void i_mark_still_pass();

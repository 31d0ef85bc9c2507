// SPDX-License-Identifier: MIT
// i_video.h: the platform edge for the display: the window's scale, opening it, showing a frame.
#pragma once

#include <string>

struct BITMAP;

enum { picture_w = 320, picture_h = 240, display_w = 640, display_h = 480, designed_scale = 2 };

enum display_kind { display_none = 0, display_fullscreen = 1, display_window = 2 };

// Which display start-up opened; display_none in tests.
extern display_kind display_opened;

// Display pixels per picture pixel, across and down alike: 2 in full-screen,
// the window's scale in a window.
extern int display_scale;

// What a window needs around it on the desktop, for its frame and a panel:
// scale auto leaves this much room.
enum { frame_room_w = 16, frame_room_h = 80 };

// The window's scale for what was asked: a whole number N (each picture pixel
// N x N window pixels), scale_auto, or scale_from_config when nothing was
// asked (the designed 2, whatever the desktop).  desktop_w and desktop_h are
// the desktop's size, 0 when unknown.  auto is the largest N whose window
// and room for its frame fit the desktop; an N whose window does not fit is
// brought down to the largest that does, and *notice says so in one line.
int choose_window_scale(int asked, int desktop_w, int desktop_h, std::string *notice);

// Opens the display: full-screen at 640 x 480, or a window of 320 x 240
// picture pixels at window_scale; sets display_opened, display_scale and the
// mouse range.  A refused full-screen mode falls back to the window once, and
// says so in one line on standard error.  Returns "" on success, else the
// message for the player.
std::string open_display(bool fullscreen, int window_scale);

// Waits for the retrace if use_vsync is 1 and puts the picture on the
// display, each picture pixel display_scale x display_scale display pixels.
// Nothing while no display is open.
void show_frame(BITMAP *picture);

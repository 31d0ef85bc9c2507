// SPDX-License-Identifier: MIT
// display_choice.h: full-screen or a window, and the window's scale, from the command line, the configuration and the desktop.
#pragma once

#include <string>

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

// Full-screen's scale: the designed 2 (640 x 480) where the display can
// switch to that mode (designed_mode_shown: a mode it lists, or its own
// size), else the largest whole scale whose picture fits the desktop, so
// that it fills a big screen centred on black; at least 2, and 2 when the
// desktop's size is unknown (0).
int choose_fullscreen_scale(bool designed_mode_shown, int desktop_w, int desktop_h);

struct chosen_display {
    bool fullscreen;
    int fullscreen_scale;
    int window_scale;
};

// After the library has started and read_config_files() made its
// configuration: the configuration's choice, the command line's --window,
// --fullscreen and --scale over it, the scales brought to the desktop.  A
// value of fullscreen or scale that decides and is not one the game knows,
// and a scale brought down for a window, are said on standard error in one
// line each.
chosen_display choose_display();

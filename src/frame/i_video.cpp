// SPDX-License-Identifier: MIT
// i_video.cpp: opening the 640 x 480 16-bit display and stretching the picture onto it.
#include "frame/i_video.h"

#include <allegro.h>

#include "frame/frame_state.h"
#include "frame/i_system.h"

// Opens a 640x480 mode through the library and stretches each picture onto it. open_display tries
// the modes in turn and records in display_opened which one it got; show_frame reads that and does
// nothing until a mode has opened.
display_kind display_opened = display_none;

// Whether the mode opened; if not, the library's reason.
static bool try_mode(int card, std::string *reason)
{
    if (set_gfx_mode(card, display_w, display_h, 0, 0) == 0)
        return true;
    *reason = allegro_error[0] ? allegro_error : "no reason given";
    return false;
}

std::string open_display(bool fullscreen)
{
    std::string reason;
    if (fullscreen) {
        if (try_mode(GFX_AUTODETECT_FULLSCREEN, &reason)) {
            display_opened = display_fullscreen;
            set_mouse_range(0, 0, 319, 239);
            return "";
        }
    }

    std::string window_reason;
    if (try_mode(GFX_AUTODETECT_WINDOWED, &window_reason)) {
        display_opened = display_window;
        // The range runs far past the picture on all sides, so the mouse position is not held at
        // the picture's edge as it is in full-screen.
        set_mouse_range(-2500, -2500, 2800, 2800);
        return "";
    }

    std::string message = "cannot open a 640x480 16-bit display: ";
    if (fullscreen)
        message += "full-screen refused (" + reason + "), ";
    message += "window refused (" + window_reason + ")";
    return message;
}

void show_frame(BITMAP *picture)
{
    if (display_opened == display_none)
        return;
    if (use_vsync == 1)
        wait_for_retrace();
    // 320x240 onto 640x480 makes each picture pixel 2x2 display pixels.
    stretch_blit(picture, screen, 0, 0, picture_w, picture_h, 0, 0, display_w, display_h);
}

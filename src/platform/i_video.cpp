// SPDX-License-Identifier: MIT
// i_video.cpp: opening the display, putting the 16-bit picture on it.
#include "platform/i_video.h"

#include <allegro.h>
#include <allegro/internal/aintern.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/i_desktop.h"
#include "platform/i_display_events.h"
#include "platform/i_display_loss.h"
#include "platform/i_message.h"
#include "platform/i_picture_scale.h"
#include "platform/i_shared_image.h"
#include "platform/i_test_hooks.h"

display_kind display_opened = display_none;
int display_scale = designed_scale;

// How a frame reaches the display.  On a 16-bit screen the X driver converts
// every display pixel to the X server's 32 bits, a cost growing with the
// square of the scale.  So when the X server takes 32-bit pixels the screen has that
// depth, and its lines are the very image the X server is handed: each
// picture pixel's colour is looked up once and written scale x scale times
// straight into them, leaving the driver nothing to convert or copy.
// Otherwise the screen has 16 bits, as the picture, and the picture's pixels
// are copied scale x scale times unchanged.
static std::vector<uint32_t> display_colour;   // 32-bit screen: the pixel for each 16-bit colour

// The library's X driver sends a changed line to the X server each time the
// next line is selected: at scale 2, 480 requests a frame.  Its screen's
// lines are its own image in memory, and its drawing functions write them
// directly and then call this, its update of a rectangle (src/x/xwin.c in
// the library's sources; none of its installed headers declares it), which
// converts the rectangle if the screen's format is not the X server's and
// sends it in one request.  The frame goes the same way: written straight
// into the lines, then sent in one request for each run of picture rows that
// changed since the frame before (the image keeps the rest, and the X server
// has them).  Other drivers keep the selected lines, for the whole picture.
extern "C" void _xwin_update_screen(int x, int y, int w, int h);
static bool display_is_x_window = false;
static std::vector<uint16_t> shown_picture;   // what the X window's image shows

// Whether the mode opened at the depth asked; if not, the library's reason.
static bool try_mode(int card, int w, int h, int depth, std::string *reason)
{
    set_color_depth(depth);
    const bool opened = set_gfx_mode(card, w, h, 0, 0) == 0;
    if (!opened)
        *reason = allegro_error[0] ? allegro_error : "no reason given";
    // Every bitmap, colour and picture of the game has 16 bits, whatever the screen's depth.
    set_color_depth(16);
    return opened;
}

// The 32-bit pixel the X driver would have made of each 16-bit colour on a
// 16-bit screen: the library's own 16-to-32 conversion (the driver's, for an
// X server with red, green and blue in that order), run once over all 65536
// colours, so that the picture looks exactly as it would have.  False when
// the screen's pixels are in another order; the screen then has 16 bits.
static bool make_display_colours()
{
    if (makecol32(255, 0, 0) != 0xff0000 || makecol32(0, 255, 0) != 0x00ff00 ||
        makecol32(0, 0, 255) != 0x0000ff)
        return false;
    // The conversion takes red, green and blue as 5, 6 and 5 bits from the top.
    std::vector<uint16_t> every_colour(65536);
    for (int i = 0; i < 65536; i++)
        every_colour[i] = uint16_t(i);
    std::vector<uint32_t> converted(65536);
    GRAPHICS_RECT from = {256, 256, 256 * 2, every_colour.data()};
    GRAPHICS_RECT to = {256, 256, 256 * 4, converted.data()};
    COLORCONV_BLITTER_FUNC *convert = _get_colorconv_blitter(16, 32);
    if (!convert)
        return false;
    convert(&from, &to);
    _release_colorconv_blitter(convert);

    // The picture's 16-bit colours have the library's own order of fields;
    // getr16 and its kin give each field back whole in their top bits.
    display_colour.resize(65536);
    for (int c = 0; c < 65536; c++) {
        const int r = getr16(c) >> 3, g = getg16(c) >> 2, b = getb16(c) >> 3;
        display_colour[c] = converted[(r << 11) | (g << 5) | b];
    }
    return true;
}

// Opens the mode at the X server's 32 bits when that can be done exactly, else at 16.
static bool try_display(int card, int w, int h, std::string *reason)
{
    if (desktop_color_depth() == 32 && try_mode(card, w, h, 32, reason)) {
        if (make_display_colours())
            return true;
        set_gfx_mode(GFX_TEXT, 0, 0, 0, 0);
    }
    display_colour.clear();
    return try_mode(card, w, h, 16, reason);
}

// The frames from now on are fenced, and the keys come to the window.
static std::string watch_display()
{
    display_is_x_window =
        gfx_driver && (gfx_driver->id == GFX_XWINDOWS || gfx_driver->id == GFX_XWINDOWS_FULLSCREEN);
    if (display_is_x_window)
        i_release_shared_image();
    shown_picture.clear();
    i_watch_frames();
    i_take_focus_without_window_manager();
    return "";
}

std::string i_open_display(bool fullscreen, int fullscreen_scale, int window_scale)
{
    std::string reason;
    const int fullscreen_w = picture_w * fullscreen_scale,
              fullscreen_h = picture_h * fullscreen_scale;
    if (fullscreen) {
        if (try_display(GFX_AUTODETECT_FULLSCREEN, fullscreen_w, fullscreen_h, &reason)) {
            display_opened = display_fullscreen;
            display_scale = fullscreen_scale;
            // The library reports the pointer in the scaled picture's own
            // pixels, wherever the driver places it on a larger screen, and
            // the grab keeps the pointer on it: the range is the picture.
            set_mouse_range(0, 0, fullscreen_w - 1, fullscreen_h - 1);
            return watch_display();
        }
        say(stderr, "full-screen refused (" + reason + "); playing in a window");
    }

    const int w = picture_w * window_scale, h = picture_h * window_scale;
    std::string window_reason;
    if (try_display(GFX_AUTODETECT_WINDOWED, w, h, &window_reason)) {
        display_opened = display_window;
        display_scale = window_scale;
        // Dragging with a button held reports the pointer outside the window too.
        set_mouse_range(-2500, -2500, std::max(2800, w - 1), std::max(2800, h - 1));
        return watch_display();
    }

    std::string message = "cannot open the display: ";
    if (fullscreen)
        message += "full-screen " + std::to_string(fullscreen_w) + "x" +
                   std::to_string(fullscreen_h) + " refused (" + reason + "), ";
    message += "a " + std::to_string(w) + "x" + std::to_string(h) + " window refused (" +
               window_reason + ")";
    return message;
}

void i_show_frame(BITMAP *picture)
{
    if (display_opened == display_none)
        return;
    // The screen's lines are the X server's image: the last frame must be
    // taken before they are written again.
    i_call_display([picture] {
        i_wait_until_frame_taken();
        const uint32_t *colours = display_colour.empty() ? nullptr : display_colour.data();
        const int n = display_scale;
        if (display_is_x_window) {
            for (const row_run rows : i_take_changed_rows(picture, &shown_picture)) {
                i_scale_picture(picture, screen, n, colours, row_copy_cached, lines_direct, rows);
                _xwin_update_screen(0, rows.first * n, screen->w, (rows.end - rows.first) * n);
            }
        } else {
            i_scale_picture(picture, screen, n, colours, row_copy_cached, lines_selected,
                            {0, picture->h});
        }
        i_send_frame();
    });
}

void i_mark_still_pass()
{
    static const bool marked = i_test_flag("KRELLWICK_TEST_MARK_PASSES");
    if (!marked || display_opened == display_none || !display_is_x_window)
        return;
    i_call_display([] {
        i_wait_until_frame_taken();
        i_send_frame();
    });
}

// SPDX-License-Identifier: MIT
// i_desktop.cpp: the window's name, class, icon and close button, and the desktop's size.
#include "platform/i_desktop.h"

#include <allegro.h>
#include <xalleg.h>

#include "base/flags.h"

// static const char *krellwick_icon[], the 48-pixel icon that the build draws as XPM.
#include "krellwick_icon.xpm"

// The library's X11 icon, read when it creates its window; its headers do not declare it.
extern "C" void *allegro_icon;

void i_name_the_window()
{
    allegro_icon = krellwick_icon;
    // Before allegro_init the library only stores the two names.
    xwin_set_window_name("krellwick", "Krellwick");
}

// The library's X event thread calls this.
static void ask_to_close()
{
    quit_request.store(quit_by_close);
}

void i_join_the_desktop()
{
    set_window_title("Krellwick");
    set_close_button_callback(ask_to_close);
}

void i_read_desktop_size(int *w, int *h)
{
    if (get_desktop_resolution(w, h) != 0 || *w <= 0 || *h <= 0)
        *w = *h = 0;
}

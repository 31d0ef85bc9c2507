// SPDX-License-Identifier: MIT
// i_desktop.cpp: the window's name, class, icon, process, machine and close button, its keyboard focus, and the desktop's size and modes.
#include "platform/i_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <allegro.h>
#include <xalleg.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/i_quit.h"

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

// The library's X event handler calls this, on the loop's thread.
static void ask_to_close()
{
    quit_request.store(quit_by_close);
}

// The XPM icon as _NET_WM_ICON wants it: width, height, then one ARGB value
// a pixel, row by row, each in a long, as Xlib hands 32-bit properties over.
// The XPM is the build's own: "W H COLOURS 1", then "K c #rrggbb" or
// "K c None" a colour, then the rows.  Empty if it is not that.
static std::vector<unsigned long> icon_as_argb(const char *const *xpm)
{
    int w = 0, h = 0, colours = 0, chars = 0;
    if (std::sscanf(xpm[0], "%d %d %d %d", &w, &h, &colours, &chars) != 4 || chars != 1 || w <= 0 ||
        h <= 0 || colours <= 0 || colours > 256)
        return {};
    unsigned long colour_of[256] = {};
    for (int i = 1; i <= colours; i++) {
        const unsigned char symbol = (unsigned char)xpm[i][0];
        unsigned rgb = 0;
        if (std::strcmp(xpm[i] + 1, " c None") == 0)
            colour_of[symbol] = 0;   // fully transparent
        else if (std::sscanf(xpm[i] + 1, " c #%6x", &rgb) == 1)
            colour_of[symbol] = 0xff000000ul | rgb;
        else
            return {};
    }
    std::vector<unsigned long> argb{(unsigned long)w, (unsigned long)h};
    for (int y = 0; y < h; y++) {
        const char *row = xpm[1 + colours + y];
        if ((int)std::strlen(row) != w)
            return {};
        for (int x = 0; x < w; x++)
            argb.push_back(colour_of[(unsigned char)row[x]]);
    }
    return argb;
}

// Taskbars read the icon from _NET_WM_ICON; the pixmap hint is the old way,
// which the library sets by itself.  The process and the machine let a
// desktop match the window to the program that runs it.
static void give_the_window_its_identity()
{
    const std::vector<unsigned long> argb = icon_as_argb(krellwick_icon);
    char machine[256] = "";
    gethostname(machine, sizeof machine - 1);
    const unsigned long pid = (unsigned long)getpid();
    XLOCK();
    // The window the window manager frames, which holds the class and the
    // pixmap hint; the game draws into a child of it.
    if (_xwin.display && _xwin.wm_window) {
        if (!argb.empty())
            XChangeProperty(_xwin.display, _xwin.wm_window,
                            XInternAtom(_xwin.display, "_NET_WM_ICON", False), XA_CARDINAL, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char *>(argb.data()),
                            int(argb.size()));
        XChangeProperty(_xwin.display, _xwin.wm_window,
                        XInternAtom(_xwin.display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(&pid), 1);
        char *names[] = {machine};
        XTextProperty text;
        if (machine[0] && XStringListToTextProperty(names, 1, &text)) {
            XSetWMClientMachine(_xwin.display, _xwin.wm_window, &text);
            XFree(text.value);
        }
        XFlush(_xwin.display);
    }
    XUNLOCK();
}

void i_join_the_desktop()
{
    set_window_title("Krellwick");
    set_close_button_callback(ask_to_close);
    give_the_window_its_identity();
}

void i_take_focus_without_window_manager()
{
    XLOCK();
    // A window manager is the one client that redirects the root window's
    // children; it gives the keyboard to new windows.  Without one the
    // keyboard follows the pointer, and keys typed beside the window are lost.
    XWindowAttributes root;
    if (_xwin.display && _xwin.window &&
        XGetWindowAttributes(_xwin.display, DefaultRootWindow(_xwin.display), &root) &&
        !(root.all_event_masks & SubstructureRedirectMask))
        XSetInputFocus(_xwin.display, _xwin.window, RevertToParent, CurrentTime);
    XUNLOCK();
}

void i_read_desktop_size(int *w, int *h)
{
    if (get_desktop_resolution(w, h) != 0 || *w <= 0 || *h <= 0)
        *w = *h = 0;
}

bool i_desktop_has_mode(int w, int h)
{
    // Without the video mode extension the list is the screen's own size.
    GFX_MODE_LIST *modes = get_gfx_mode_list(GFX_XWINDOWS_FULLSCREEN);
    if (!modes)
        return false;
    bool found = false;
    for (int i = 0; i < modes->num_modes; i++)
        found = found || (modes->mode[i].width == w && modes->mode[i].height == h);
    destroy_gfx_mode_list(modes);
    return found;
}

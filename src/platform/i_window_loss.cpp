// SPDX-License-Identifier: MIT
// i_window_loss.cpp: Xlib's protocol errors taken by the game: a window destroyed from outside asks the end, any other error is said once.
#include "platform/i_window_loss.h"

#include <X11/Xlib.h>
#include <allegro.h>
#include <xalleg.h>

#include <cstdio>
#include <string>

#include "platform/i_message.h"
#include "platform/i_quit.h"

namespace {

// Xlib calls the handler with the connection's lock held, on the thread that
// read the error: the loop's, which takes the X events and shows the frames.
bool window_gone = false;
bool other_error_said = false;

bool names_a_game_window(XID id)
{
    return id != None && (id == _xwin.window || id == _xwin.wm_window || id == _xwin.fs_window);
}

int on_x_error(Display *display, XErrorEvent *error)
{
    if (window_gone)
        return 0;
    if ((error->error_code == BadWindow || error->error_code == BadDrawable) &&
        names_a_game_window(error->resourceid)) {
        i_note_window_destroyed();
        return 0;
    }
    if (!other_error_said) {
        other_error_said = true;
        char text[256] = "";
        XGetErrorText(display, error->error_code, text, sizeof text);
        say(stderr, std::string("the X display refused a request (") + text + ", request " +
                        std::to_string(error->request_code) + "." +
                        std::to_string(error->minor_code) + "); playing on");
    }
    return 0;
}

}   // namespace

void i_note_window_destroyed()
{
    if (window_gone)
        return;
    window_gone = true;
    say(stderr, "another X client destroyed the game's window");
    int nothing_asked = 0;
    quit_request.compare_exchange_strong(nothing_asked, quit_by_close);
}

void i_take_x_errors()
{
    XSetErrorHandler(on_x_error);
}

// SPDX-License-Identifier: MIT
// i_display_loss.h: the platform edge for an X display that goes away: the end handed to the main thread, never back into Xlib.
#pragma once

#include <utility>

// When the connection to the X server breaks (the server killed, the
// machine gone), Xlib calls its I/O error handler on whichever thread met
// the break (the main thread, which takes the X events), and would then end the
// process with exit() from there, while the main thread goes on.  The
// game's handler never returns into Xlib instead: on another thread it asks
// the end in quit_request, wakes the main thread and waits for the end; on
// the main thread, inside a call made through i_call_display, it leaves the
// call at once.  The loop then ends as on ESC, the recording is written
// whole, and the program ends with status 1 and one line, without the
// library's shutdown, which would wait for ever on the dead connection.
// The line says that the display went away, or, when the display answers a
// new connection, that the server or another client closed the game's.
// During start-up, with nothing yet to keep, the line and the status come
// at once; should the main thread not get to the end, the signal thread
// ends the game display_gone_bound_ms after the display went.
//
// A display that stalls (its server stopped, as a logout may stop it before
// it kills the session) is left the same way once an end signal has waited
// display_stall_ms on it (i_signal.h): the run is entered without the display,
// and the process ends by the signal, without the library's shutdown.

enum { display_gone_bound_ms = 5000 };

// Before the first connection to the X server: Xlib's I/O errors come to
// the game's handler, and the calling thread is the main thread, which can
// be woken (a sleep cut short, a call into the display given up).
void i_watch_the_display();

// Start-up is over: its bound ends, and a display that goes away from now
// on ends the game as ESC does.
void i_begin_play();

// Runs call(context), a call into the library's display from the main
// thread, unless the display has gone away; if it goes away during the
// call, the call is left at once.  False when the display is gone.
bool i_call_display(void (*call)(void *), void *context);

template <typename F> bool i_call_display(F &&call)
{
    return i_call_display([](void *f) { (*static_cast<F *>(f))(); }, &call);
}

// After the loop and its recording, the last call of the program before
// the library's shutdown at exit: if the display went away, the one line
// and status 1, at once; if the main thread left a display that stalled
// while an end signal waited, the end by that signal, at once; else the
// shutdown that follows is a display call that the signal thread bounds
// (i_note_display_call).
void i_end_display();

// SPDX-License-Identifier: MIT
// i_window_loss.h: the platform edge for X protocol errors: the game's window destroyed by another client ends the game as its close button does, and no error reaches Xlib's own handler.
#pragma once

// Before the first connection to the X server: Xlib's protocol errors come
// to the game's handler, never to Xlib's default, which prints six lines
// and ends the process.  An error about one of the game's windows means
// that another client destroyed it (xdotool windowclose, a desktop's
// script): one line, and the loop ends as on the close button, the run
// entered and the recording written; the library's shutdown then meets the
// window gone, quietly.  The first error of any other kind is said in one
// line, and the game plays on.
void i_take_x_errors();

// A DestroyNotify of the game's window, which a still picture, sending no
// request that could fail, learns of: the same one line and end as the
// error would give.
void i_note_window_destroyed();

// SPDX-License-Identifier: MIT
// i_signal.h: the platform edge for signals: an end asked from outside, taken at the head of a pass.
#pragma once

// SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1 and SIGUSR2 ask for an end: the
// loop ends at the head of its next pass, as on ESC, the library shuts down
// at exit, and then the process ends by the same signal with its default
// action, so the shell sees what ended it.  SIGPIPE is ignored.

// Before allegro_init: holds the end signals back, so that none lands inside
// the library's start-up, and ignores SIGPIPE.
void i_hold_end_signals();

// After allegro_init: the game's handlers replace the library's, the
// library's Ctrl+Alt+End is switched off, and the held signals come through.
void i_take_over_end_signals();

// The signal handler: notes the signal in quit_request.  An end asked again
// more than end_patience_ms after the first, when the game has still not
// ended, is taken at once by the signal's default action.
void i_ask_end_by_signal(int signal_number);

enum { end_patience_ms = 1000 };

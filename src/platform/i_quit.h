// SPDX-License-Identifier: MIT
// i_quit.h: the platform edge for an end asked from outside the game, and the end at once of a game stuck or cut off.
#pragma once

#include <atomic>
#include <cstddef>

// An end asked for from outside the game, as ESC asks it from inside: 0 for
// none, quit_by_close for the window's close button, quit_by_display_loss
// for an X display that went away, else the number of the signal that
// asked.  Written from the library's threads and from signal handlers, so
// it is a lock-free atomic.
enum { quit_by_close = -1, quit_by_display_loss = -2 };
extern std::atomic<int> quit_request;

// The end of a game stuck or cut off: the named temporary files removed,
// the line (made in advance, as nothing can be made here) written to
// standard error, and status 1 at once; safe in a signal handler.  One end
// only: a second thread that gets here waits for the first's.
[[noreturn]] void i_end_with_line(const char *line, size_t size);

// SPDX-License-Identifier: MIT
// watch_run.h: a run of the high-score table watched from the score page: its recording played in the viewer inside this program, then the page back as it was.
//
// The game's state is a few plain values, so the game of this program is
// taken as a copy, the watched run plays from program start in their place,
// and the copy is put back after.  The recorder is set aside meanwhile: the
// run this program records notes none of the watched ticks, and its clock
// does not catch up the time they took.
#pragma once

// After a pass of the loop: when ENTER on a run of the score page asked to
// watch it, its recording plays with every viewer key, pass by pass of the
// loop, until it ends (or stands held at its end and ESC is pressed) and the
// page comes back with that run selected.  The close button, an end signal
// or a display gone end the watch as ESC does and then the program, as on
// any screen.  A run whose recording is missing, cannot be played or goes
// its own way says so under the page, and on standard error.
void watch_asked_run();

// The same in its two halves, for the tests to drive the passes between:
// true when the run asked for is now playing, to be ended by end_watching.
bool begin_watching();
void end_watching();

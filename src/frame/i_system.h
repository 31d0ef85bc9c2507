// SPDX-License-Identifier: MIT
// i_system.h: the platform edge for time: the 1 ms tick callback, the rest between passes, the retrace wait and the display's first answer.
#pragma once

#include <string>

// The most ticks of one gap that are caught up.  A gap in the ticks longer
// than this (the process stopped by Ctrl-Z or a debugger) is caught up for
// its first catch_up_limit ms; the rest of it passes as a pause would.
enum { catch_up_limit = 10000 };

// Milliseconds without a retrace from the library's timer (a stop of the
// whole process left out) after which that timer is taken as stalled and
// restarted.
enum { timer_silence_limit = 100 };

// Seconds the X display has to answer at start-up.
enum { display_answer_seconds = 5 };

// Milliseconds of the monotonic clock; safe in a signal handler.
long long monotonic_ms();

void tick_handler();   // timer thread: adds one to tick_counter (a gap: catch_up_limit at most)
void start_ticks();    // installs tick_handler with a 1 ms period
void reset_tick_record();     // forgets the ticks delivered so far (start_ticks, tests)
void rest_between_passes();   // 5 ms; nothing while no timer runs (tests)

// The library's vsync() under X (the display's queue answered, then the
// library's simulated 70 Hz retrace), except that a retrace which does not
// come ends the wait and restarts the library's timer.
void wait_for_retrace();

// Whether the X display answers a connection within display_answer_seconds:
// "" if it answers or refuses (the library then reports a refusal), else the
// message for the player.
std::string check_display_answers();

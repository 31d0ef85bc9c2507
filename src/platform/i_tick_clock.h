// SPDX-License-Identifier: MIT
// i_tick_clock.h: the 1 ms ticks and the 70 Hz retrace, both counted from the monotonic clock.
#pragma once

#include <cstdint>

// The most ticks of one gap that are caught up.  A gap in the ticks longer
// than this (the process stopped by Ctrl-Z or a debugger) is caught up for
// its first catch_up_limit ms; the rest of it passes as a pause would.
enum { catch_up_limit = 10000 };

// Ticks that have come due and not yet been taken by an update.  Only the
// loop's thread touches it.  Tests set it themselves: without
// start_tick_clock nothing adds to it.
extern int32_t tick_counter;

// From now on every millisecond of the monotonic clock is a tick (start-up,
// last of all).
void start_tick_clock();

// Adds to tick_counter the whole milliseconds that passed since the clock
// was last read, so that no more than catch_up_limit ticks are ever due.
void count_clock_ticks();

// Sleeps until the next 70 Hz retrace, counted from the clock's start.
// Nothing while the clock does not run (tests).
void wait_for_retrace();

// Back to a clock that does not run, with no tick due (program start, tests).
void reset_tick_clock();

// The same, with the clock's reading given (microseconds), for the tests.
void start_tick_clock_at(long long now_us);
void count_clock_ticks_at(long long now_us);
long long us_until_retrace(long long now_us);

// SPDX-License-Identifier: MIT
// i_system.h: the platform edge for time: the monotonic clock, sleeping, and the display's first answer.
#pragma once

#include <string>

// Seconds the X display has to answer at start-up.
enum { display_answer_seconds = 5 };

// Microseconds and milliseconds of the monotonic clock; safe in a signal handler.
long long i_clock_us();
long long i_clock_ms();

// Sleeps for duration microseconds, or until a signal comes: the caller
// looks at what the signal asked for.
void i_sleep_us(long long duration);

// Whether the X display answers a connection within display_answer_seconds:
// "" if it answers or refuses (the library then reports a refusal), else the
// message for the player.
std::string i_check_display_answers();

// SPDX-License-Identifier: MIT
// i_system.h: the platform edge for the library and time: starting the library, the monotonic clock, sleeping, the display's first answer.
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

// Starts the library with its keyboard and mouse at 16-bit colour: the
// window's name and icon set first, the end signals held back while the
// library starts its thread and then taken over, the close button joined,
// the library's background thread held (the loop takes the X events).
// "" or the message for the player.
std::string i_start_library();

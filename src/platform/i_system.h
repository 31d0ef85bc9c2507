// SPDX-License-Identifier: MIT
// i_system.h: the platform edge for time: the monotonic clock and sleeping.
#pragma once

// Microseconds and milliseconds of the monotonic clock; safe in a signal handler.
long long i_clock_us();
long long i_clock_ms();

// Sleeps for duration microseconds, or until a signal comes: the caller
// looks at what the signal asked for.
void i_sleep_us(long long duration);

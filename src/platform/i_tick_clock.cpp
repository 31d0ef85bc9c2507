// SPDX-License-Identifier: MIT
// i_tick_clock.cpp: ticks and retraces from the monotonic clock, and the catch-up bound of a long gap.
#include "platform/i_tick_clock.h"

#include <algorithm>

#include "platform/i_system.h"

int32_t tick_counter;

namespace {

// Retraces fall on whole multiples of 1/70 s from the clock's start.
const long long us_per_70_retraces = 1000000;

bool clock_runs = false;
long long clock_start_us;
long long counted_ms;   // milliseconds since the start already turned into ticks

}   // namespace

void start_tick_clock_at(long long now_us)
{
    clock_start_us = now_us;
    counted_ms = 0;
    clock_runs = true;
}

void start_tick_clock()
{
    start_tick_clock_at(i_clock_us());
}

void count_clock_ticks_at(long long now_us)
{
    // Ticks are whole milliseconds since the start, so none is lost to rounding.
    const long long now_ms = (now_us - clock_start_us) / 1000;
    long long due = now_ms - counted_ms;
    counted_ms = std::max(counted_ms, now_ms);
    // A gap's first catch_up_limit ticks are caught up; the rest of it
    // passes as a pause would.  A running game is never near the limit.
    due = std::min(due, static_cast<long long>(catch_up_limit) - tick_counter);
    if (due > 0)
        tick_counter += static_cast<int32_t>(due);
}

void count_clock_ticks()
{
    if (clock_runs)
        count_clock_ticks_at(i_clock_us());
}

long long us_until_retrace(long long now_us)
{
    // Retrace k falls k / 70 s after the start; the wait ends on the first
    // whole microsecond at or after the next one.
    const long long since_start = now_us - clock_start_us;
    const long long next = since_start * 70 / us_per_70_retraces + 1;
    const long long next_us = (next * us_per_70_retraces + 69) / 70;
    // Never longer than one retrace, whatever the clock did meanwhile.
    return std::min(next_us - since_start, (us_per_70_retraces + 69) / 70);
}

void wait_for_retrace()
{
    if (clock_runs)
        i_sleep_us(us_until_retrace(i_clock_us()));
}

void reset_tick_clock()
{
    clock_runs = false;
    tick_counter = 0;
    counted_ms = 0;
}

// SPDX-License-Identifier: MIT
// test_platform_time.cpp: ticks and retraces from the clock, the catch-up bound of a gap, and the note a signal leaves for the loop.
#include "support/headless.h"

#include <signal.h>

#include "platform/i_quit.h"
#include "platform/i_signal.h"
#include "platform/i_tick_clock.h"
#include "program/loop.h"

namespace {

using platform_time_test = headless_test;

// A reading of the monotonic clock, in microseconds, far from zero.
const long long start_us = 5000000123;

TEST_F(platform_time_test, every_whole_millisecond_since_the_start_is_one_tick)
{
    start_tick_clock_at(start_us);
    struct {
        long long at_us;
        int due;   // ticks due in all by then
    } readings[] = {{999, 0}, {1000, 1}, {1999, 1}, {14300, 14}, {300000, 300}, {300999, 300}};
    for (auto r : readings) {
        count_clock_ticks_at(start_us + r.at_us);
        EXPECT_EQ(tick_counter, r.due) << "at " << r.at_us << " us";
    }
    // A stall of 300 ms is caught up in full, and taking ticks does not lose any.
    tick_counter = 0;
    count_clock_ticks_at(start_us + 600000);
    EXPECT_EQ(tick_counter, 300);
}

TEST_F(platform_time_test, a_gap_is_caught_up_for_its_first_ten_seconds_only)
{
    start_tick_clock_at(start_us);
    count_clock_ticks_at(start_us + 30 * 1000000LL);
    EXPECT_EQ(tick_counter, catch_up_limit);
    // The rest of the gap passed as a pause: ticks go on from where the clock is.
    tick_counter = 0;
    count_clock_ticks_at(start_us + 30 * 1000000LL + 250000);
    EXPECT_EQ(tick_counter, 250);
    // A clock read as earlier than before (it cannot go back) adds nothing.
    count_clock_ticks_at(start_us);
    EXPECT_EQ(tick_counter, 250);
}

TEST_F(platform_time_test, the_retrace_comes_70_times_a_second_from_the_start)
{
    start_tick_clock_at(start_us);
    struct {
        long long at_us, until_us;
    } cases[] = {{0, 14286}, {14284, 2},  {14285, 1},      {14286, 14286},
                 {28571, 1}, {999999, 1}, {1000000, 14286}};
    for (auto c : cases)
        EXPECT_EQ(us_until_retrace(start_us + c.at_us), c.until_us) << "at " << c.at_us << " us";
    // A clock that went back never makes the wait longer than one retrace.
    EXPECT_LE(us_until_retrace(start_us - 1000000), 14286);
}

TEST_F(platform_time_test, a_signal_is_noted_and_ends_the_loop_at_the_head_of_its_next_pass)
{
    i_ask_end_by_signal(SIGTERM);
    EXPECT_EQ(quit_request.load(), SIGTERM);
    // Asked again at once, as a terminal's hangup may: still the first, and nothing else happens.
    i_ask_end_by_signal(SIGHUP);
    EXPECT_EQ(quit_request.load(), SIGTERM);
    tick_counter = 5;
    EXPECT_FALSE(run_loop_pass());
    EXPECT_EQ(tick_counter, 5);
}

}   // namespace

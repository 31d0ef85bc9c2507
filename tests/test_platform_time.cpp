// SPDX-License-Identifier: MIT
// test_platform_time.cpp: the tick callback's bound on catching up a gap, and the note a signal leaves for the loop.
#include "support/headless.h"

#include <signal.h>

#include "frame/frame_state.h"
#include "frame/i_signal.h"
#include "frame/i_system.h"
#include "frame/loop.h"

namespace {

class platform_time_test : public headless_test {
protected:
    void SetUp() override
    {
        headless_test::SetUp();
        reset_tick_record();
    }
};

TEST_F(platform_time_test, ticks_delivered_all_at_once_are_caught_up_to_the_limit_only)
{
    // A timer catching up a long gap calls the callback back to back; far
    // less than a millisecond passes per call here.
    for (int i = 0; i < 3 * catch_up_limit; ++i)
        tick_handler();
    EXPECT_GE(tick_counter.load(), catch_up_limit);
    EXPECT_LT(tick_counter.load(), catch_up_limit + catch_up_limit / 10);
}

TEST_F(platform_time_test, a_burst_shorter_than_the_limit_is_caught_up_in_full)
{
    for (int i = 0; i < catch_up_limit / 2; ++i)
        tick_handler();
    EXPECT_EQ(tick_counter.load(), catch_up_limit / 2);
}

TEST_F(platform_time_test, a_signal_is_noted_and_ends_the_loop_at_the_head_of_its_next_pass)
{
    ask_end_by_signal(SIGTERM);
    EXPECT_EQ(quit_request.load(), SIGTERM);
    // Asked again at once, as a terminal's hangup may: still the first, and nothing else happens.
    ask_end_by_signal(SIGHUP);
    EXPECT_EQ(quit_request.load(), SIGTERM);
    tick_counter = 5;
    EXPECT_FALSE(run_loop_pass());
    EXPECT_EQ(tick_counter.load(), 5);
}

}   // namespace

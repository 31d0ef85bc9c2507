// SPDX-License-Identifier: MIT
// test_loop.cpp: the main loop's pass, the dispatch by screen and the end-of-update latches.
#include "support/headless.h"

#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/tick.h"
#include "game/world/state.h"
#include "platform/i_tick_clock.h"
#include "program/loop.h"

namespace {

using loop_test = screen_test;

TEST_F(loop_test, esc_at_the_head_of_a_pass_ends_the_loop_before_any_update)
{
    hold_device_key(KEY_ESC);
    tick_counter = 5;
    EXPECT_FALSE(run_loop_pass());
    EXPECT_EQ(tick_counter, 5);
    EXPECT_EQ(front.intro_scroll, 0.0f);
}

TEST_F(loop_test, a_stall_of_300_ticks_runs_300_updates_before_the_next_frame)
{
    tick_counter = 300;
    EXPECT_TRUE(run_loop_pass());
    EXPECT_EQ(tick_counter, 0);
    // The prompt steps once every third intro update.
    EXPECT_EQ(front.title_glow, 200);
    EXPECT_EQ(front.title_glow_ticks, 0);
}

TEST_F(loop_test, quit_game_lets_the_pass_finish_and_ends_the_loop_at_the_next_head)
{
    flags.screen_state = screen_menu;
    front.menu_cursor = 2;
    // The loop's own ticks build their command from the devices.
    hold_device_key(KEY_ENTER);
    tick_counter = 10;
    EXPECT_TRUE(run_loop_pass());
    EXPECT_EQ(flags.game_running, 0);
    EXPECT_EQ(tick_counter, 0);
    EXPECT_FALSE(run_loop_pass());
}

TEST_F(loop_test, space_with_enter_held_goes_from_intro_to_game_in_one_tick)
{
    hold(game_key_space);
    hold(game_key_enter);
    play(1);
    EXPECT_EQ(flags.screen_state, screen_game);
    EXPECT_EQ(world.level, 0);
    EXPECT_EQ(world.level_start_pending, 0);   // the level start ran in the same tick
    EXPECT_EQ(flags.menu_key_latch, 1);        // ENTER is still held
}

TEST_F(loop_test, the_button_flags_record_a_button_held_alone)
{
    struct {
        int buttons;
        uint8_t left, right;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {2, 0, 1}, {3, 0, 0}};
    for (auto c : cases) {
        buttons(c.buttons);
        play(1);
        EXPECT_EQ(flags.left_button_down, c.left) << "mouse_b " << c.buttons;
        EXPECT_EQ(flags.right_button_down, c.right) << "mouse_b " << c.buttons;
    }
}

TEST_F(loop_test, the_menu_latch_clears_only_when_up_down_and_enter_are_all_released)
{
    flags.screen_state = screen_menu;
    const game_key keys[] = {game_key_up, game_key_down, game_key_enter};
    for (game_key held : keys) {
        flags.menu_key_latch = 1;
        hold(held);
        play(1);
        EXPECT_EQ(flags.menu_key_latch, 1) << "key " << held;
        hold(held, false);
        play(1);
        EXPECT_EQ(flags.menu_key_latch, 0) << "key " << held;
    }
}

TEST_F(loop_test, the_game_screen_is_drawn_over_its_background_colour)
{
    flags.screen_state = screen_game;
    draw_frame(back_buffer);
    EXPECT_EQ(getpixel(back_buffer, 300, 100), makecol(73, 73, 37));
}

}   // namespace

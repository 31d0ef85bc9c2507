// SPDX-License-Identifier: MIT
// test_still_picture.cpp: a picture that does not change is not drawn again, the next change is drawn in the pass it comes in, and what is left undrawn is always the picture a frame would draw.
#include "support/headless.h"
#include "support/recordings.h"
#include "support/seed.h"

#include <cstring>
#include <functional>
#include <random>
#include <string>

#include "game/base/flags.h"
#include "game/command_builder.h"
#include "game/front/front_state.h"
#include "game/world/state.h"
#include "platform/i_system.h"
#include "platform/i_tick_clock.h"
#include "program/loop.h"
#include "recording/recorder.h"
#include "recording/viewer.h"

namespace {

class still_picture_test : public screen_test {
protected:
    void SetUp() override
    {
        screen_test::SetUp();
        mark = makecol(255, 0, 255);
        drawn_now = create_bitmap(320, 240);
        ASSERT_NE(drawn_now, nullptr);
    }
    void TearDown() override
    {
        destroy_bitmap(drawn_now);
        mouse_x = mouse_y = 0;
        reset_recording();
        screen_test::TearDown();
    }

    // One pass of the loop with `ticks` come due.
    static bool pass(int ticks)
    {
        tick_counter = ticks;
        return run_loop_pass();
    }

    // One pass; whether it drew its frame (every screen draws all of the
    // picture, so a mark in its corner goes), the picture left as it was.
    bool pass_drew(int ticks)
    {
        const int corner = getpixel(back_buffer, 0, 0);
        putpixel(back_buffer, 0, 0, mark);
        EXPECT_TRUE(pass(ticks));
        if (getpixel(back_buffer, 0, 0) != mark)
            return true;
        putpixel(back_buffer, 0, 0, corner);
        return false;
    }

    // A second of passes at 70 a second, the clock's 1000 ticks among them;
    // how many of them drew their frame.
    int second_of_passes()
    {
        int drew = 0;
        for (int p = 0; p < 70; p++)
            drew += pass_drew(1000 * (p + 1) / 70 - 1000 * p / 70);
        return drew;
    }

    // Whether the picture is the one a frame drawn now would show.
    bool picture_is_current() const
    {
        draw_frame(drawn_now);
        for (int y = 0; y < 240; y++)
            if (std::memcmp(back_buffer->line[y], drawn_now->line[y], 320 * 2) != 0)
                return false;
        return true;
    }

    // The pointer where the devices report it, in picture pixels.
    static void point_devices_at(int x, int y)
    {
        mouse_x = 2 * x;
        mouse_y = 2 * y;
    }

    int mark = 0;
    BITMAP *drawn_now = nullptr;
};

TEST_F(still_picture_test, a_still_screen_draws_no_frame_for_a_second_and_the_next_change_at_once)
{
    struct still_case {
        const char *what;
        std::function<void()> bring, change;
    } cases[] = {
        {"level 0's briefing", [] { begin_level(0); }, [] { hold_device_key(KEY_SPACE); }},
        {"level 0's result screen",
         [] {
             enter_level(0);
             world.enemy_alive[1] = 0;
             world.enemies_left = 0;
         },
         [] { point_devices_at(30, 40); }},
        {"the menu", [] { flags.screen_state = screen_menu; }, [] { hold_device_key(KEY_DOWN); }},
        {"the score page",
         [] {
             flags.screen_state = screen_menu;
             front.menu_page = menu_page_scores;
         },
         [] { hold_device_key(KEY_DOWN); }},
        {"a paused replay, its time bar showing",
         [] {
             clear_bitmap(menu_backdrop);
             ASSERT_EQ(begin_recording(recording_replay, levels_0_to_2_path), "");
             index_ahead_budget_us = 0;
             pass(3000);
             take_viewer_key(viewer_key_pause, 0);
         },
         [] { take_viewer_key(viewer_key_faster, 0); }},
    };
    for (const still_case &c : cases) {
        SCOPED_TRACE(c.what);
        start_program_again();
        point_devices_at(160, 120);
        c.bring();
        pass(14);
        pass(14);
        const int64_t ticks_before = flags.ticks_of_play;
        EXPECT_EQ(second_of_passes(), 0);
        // Every tick that came due ran all the same.
        if (!recording_plays()) {
            EXPECT_EQ(tick_counter, 0);
            EXPECT_EQ(flags.ticks_of_play,
                      ticks_before + (flags.screen_state == screen_game ? 1000 : 0));
        }

        c.change();
        EXPECT_TRUE(pass_drew(14));
        EXPECT_TRUE(picture_is_current());
        release_all_keys();
        reset_recording();
    }
}

TEST_F(still_picture_test, what_changes_between_ticks_is_drawn_in_the_next_pass)
{
    // What the drawers read but no tick writes: the map (a level start, a
    // seek), the key bindings the texts name, the menu's backdrop.
    struct poke_case {
        const char *what;
        std::function<void()> bring, poke;
    } cases[] = {
        {"a cell of the map in view",
         [] {
             enter_level(0);
             world.enemy_alive[1] = 0;
             world.enemies_left = 0;
         },
         [] {
             // The camera's own cell, at the view's centre.
             ASSERT_TRUE(world.cam_tile_x >= 0 && world.cam_tile_x < map_columns &&
                         world.cam_tile_y >= 0 && world.cam_tile_y < map_rows);
             int32_t &cell = tile_map.cells[world.cam_tile_x][world.cam_tile_y];
             cell = cell == tile_solid ? tile_empty : tile_solid;
         }},
        {"the key the briefing names", [] { begin_level(0); },
         [] { key_controls.scancodes[game_key_space] = KEY_B; }},
        {"a pixel of the menu's backdrop", [] { flags.screen_state = screen_menu; },
         [] { putpixel(menu_backdrop, 50, 50, makecol(255, 255, 255)); }},
    };
    for (const poke_case &c : cases) {
        SCOPED_TRACE(c.what);
        start_program_again();
        c.bring();
        pass(14);
        ASSERT_FALSE(pass_drew(14));
        c.poke();
        ASSERT_TRUE(pass_drew(14));
        EXPECT_TRUE(picture_is_current());
    }
}

TEST_F(still_picture_test, the_enemies_jump_under_a_briefing_unseen_and_show_once_it_ends)
{
    // Level 0's one enemy never jumps by itself, but M makes it; from level 1
    // on they jump at random, level 12's most often.  The briefing's
    // backdrop hides them.
    for (int level : {0, 12}) {
        SCOPED_TRACE(level);
        start_program_again();
        begin_level(level);
        if (level == 0)
            hold_device_key(KEY_M);
        pass(14);
        const float first_y = world.enemy_y[1];
        bool moved = false;
        for (int p = 0; p < 70; p++) {
            EXPECT_FALSE(pass_drew(14));
            moved = moved || world.enemy_y[1] != first_y;
        }
        EXPECT_TRUE(moved);
        hold_device_key(KEY_SPACE);
        EXPECT_TRUE(pass_drew(14));
        EXPECT_TRUE(picture_is_current());
        release_all_keys();
    }
}

// Random play on every screen, the devices and the clock random: after
// every pass the picture is the one a frame drawn then would show, whether
// the pass drew it or kept the one before.
TEST_F(still_picture_test, whatever_a_pass_leaves_undrawn_is_the_picture_it_would_draw)
{
    const unsigned seed = test_seed(33);
    std::mt19937 random(seed);
    auto clear_level = [] {
        for (int i = 1; i <= world.enemy_count; i++)
            if (world.enemy_alive[i] == 1) {
                world.enemy_alive[i] = 0;
                world.enemies_left--;
            }
    };
    const struct {
        const char *what;
        std::function<void()> bring;
    } places[] = {
        {"the intro", [] {}},
        {"the menu", [] { flags.screen_state = screen_menu; }},
        {"the score page",
         [] {
             flags.screen_state = screen_menu;
             front.menu_page = menu_page_scores;
         }},
        {"the score page, with runs for its cursor",
         [] {
             flags.screen_state = screen_menu;
             front.menu_page = menu_page_scores;
             front.shown_score_count = 3;
             for (int i = 0; i < 3; i++)
                 front.shown_scores[i] = {900 - i,    "2",  "ada", "2026-12-23",
                                          "21:14:02", 6100, 1,     0};
         }},
        {"level 0's briefing", [] { begin_level(0); }},
        {"level 3's briefing", [] { begin_level(3); }},
        {"level 0", [] { enter_level(0); }},
        {"level 12", [] { enter_level(12); }},
        {"level 1 cleared",
         [&] {
             enter_level(1);
             clear_level();
         }},
    };
    const int keys[] = {KEY_SPACE, KEY_ENTER, KEY_UP, KEY_DOWN, KEY_A, KEY_D, KEY_R, KEY_M, KEY_F1};
    int drew = 0, kept = 0;
    const int place_count = int(sizeof places / sizeof places[0]);
    for (int stretch = 0; stretch < 2 * place_count; stretch++) {
        const auto &place = places[stretch % place_count];
        start_program_again();
        release_all_keys();
        mouse_b = 0;
        place.bring();
        for (int p = 0; p < 300 && flags.game_running == 1; p++) {
            // Now and then a key goes down or up, the pointer moves, a button
            // changes or the level is cleared; most passes change nothing the
            // player holds.
            const unsigned roll = random() % 100;
            if (roll < 8)
                hold_device_key(keys[random() % 9], random() % 2 == 0);
            else if (roll < 12)
                point_devices_at(int(random() % 320), int(random() % 240));
            else if (roll < 14)
                mouse_b = int(random() % 4);
            else if (roll < 15 && flags.screen_state == screen_game)
                clear_level();
            if (pass_drew(random() % 3 == 0 ? 0 : int(random() % 20)))
                drew++;
            else
                kept++;
            ASSERT_TRUE(picture_is_current())
                << "from " << place.what << ", pass " << p << ", seed " << seed;
        }
    }
    release_all_keys();
    mouse_b = 0;
    std::printf("%d passes drew their frame, %d kept the one before\n", drew, kept);
    EXPECT_GT(drew, 0);
    EXPECT_GT(kept, 0);
}

// The same for a replay watched with the viewer's keys: pauses, speeds and seeks.
TEST_F(still_picture_test, whatever_a_replay_leaves_undrawn_is_the_picture_it_would_draw)
{
    const unsigned seed = test_seed(34);
    std::mt19937 random(seed);
    const viewer_key keys[] = {viewer_key_pause,    viewer_key_faster,   viewer_key_slower,
                               viewer_key_forward,  viewer_key_back,     viewer_key_forward_far,
                               viewer_key_back_far, viewer_key_to_start, viewer_key_to_end};
    clear_bitmap(menu_backdrop);
    ASSERT_EQ(begin_recording(recording_replay, levels_0_to_2_path), "");
    index_ahead_budget_us = 0;
    int drew = 0, passes = 0;
    for (; passes < 3000 && !recording_over(); passes++) {
        if (random() % 20 == 0)
            take_viewer_key(keys[random() % 9], i_clock_us());
        drew += pass_drew(int(random() % 20));
        ASSERT_TRUE(picture_is_current()) << "pass " << passes << ", seed " << seed;
    }
    std::printf("%d of %d passes drew their frame\n", drew, passes);
    EXPECT_GT(drew, 0);
    EXPECT_GT(passes - drew, 0);
}

}   // namespace

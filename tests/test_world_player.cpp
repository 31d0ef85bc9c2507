// SPDX-License-Identifier: MIT
// test_world_player.cpp: the player's fall, jump, walk, wall stops, animation, facing and camera.
#include "support/world_play.h"

#include <cmath>

#include "game/world/player.h"
#include "game/world/state.h"

namespace {

class player_test : public world_test {
protected:
    // Level 0 played until the first fall has ended: standing on the floor.
    static void stand_on_the_floor()
    {
        enter_level(0);
        play(150);
        ASSERT_EQ(world.player_airborne, 0);
    }

    // Ticks until the player's position stops changing (he is against a wall).
    static void walk_until_stopped(game_key key_held)
    {
        hold(key_held);
        float before = 0;
        int ticks = 0;
        do {
            before = world.player_x;
            play(1);
        } while (world.player_x != before && ++ticks < 20000);
    }
};

TEST_F(player_test, at_the_first_level_he_falls_two_pixels_and_lands_after_149_ticks)
{
    enter_level(0);
    EXPECT_EQ(world.player_y, 1598.0f);   // the briefing's tick played nothing
    play(148);
    EXPECT_LT(world.player_y, 1600.0f);
    play(1);
    EXPECT_GT(world.player_y, 1600.0f);
    EXPECT_LT(world.player_y, 1600.03f);
    EXPECT_EQ(world.player_airborne, 1);
    const float landed = world.player_y;
    play(1);   // this tick starts in the floor cell: he stops where he is
    EXPECT_EQ(world.player_airborne, 0);
    EXPECT_EQ(world.player_y, landed);
    play(1000);
    EXPECT_EQ(world.player_y, landed);
    EXPECT_EQ(world.player_vy, 0.0f);
}

TEST_F(player_test, a_jump_rises_about_63_4_pixels_and_is_back_on_the_floor_after_1673_ticks)
{
    stand_on_the_floor();
    const float floor_y = world.player_y;
    hold(game_key_space);
    play(1);
    hold(game_key_space, false);
    EXPECT_EQ(world.player_vy, static_cast<float>(-0.15f + 0.00018));
    float highest = world.player_y;
    int airborne_ticks = 1;
    while (true) {
        play(1);
        if (world.player_airborne == 0)
            break;
        highest = std::min(highest, world.player_y);
        airborne_ticks++;
    }
    EXPECT_EQ(airborne_ticks, 1673);
    EXPECT_NEAR(floor_y - highest, 63.4, 0.05);
    // He lands at or just below the floor's top, by less than one fall step.
    EXPECT_GE(world.player_y, 1600.0f);
    EXPECT_LT(world.player_y, 1600.0f + 0.151f);
}

TEST_F(player_test, with_space_held_he_jumps_again_on_the_tick_after_each_landing)
{
    stand_on_the_floor();
    hold(game_key_space);
    play(1);
    int ticks = 0;
    while (world.player_airborne == 1 && ticks++ < 5000)
        play(1);
    ASSERT_EQ(world.player_airborne, 0);
    const float landed = world.player_y;
    play(1);
    EXPECT_EQ(world.player_airborne, 1);
    EXPECT_EQ(world.player_y, static_cast<float>(landed - 1 + world.player_vy));
}

TEST_F(player_test, standing_at_1598_on_a_later_level_he_stays_there_until_he_jumps)
{
    stand_on_the_floor();
    begin_level(1);   // his standing carries over from level 0
    end_briefing();
    play(500);
    EXPECT_EQ(world.player_y, 1598.0f);
    hold(game_key_space);
    play(1);
    hold(game_key_space, false);
    EXPECT_LT(world.player_y, 1597.0f);
    play(3000);
    EXPECT_EQ(world.player_airborne, 0);
    EXPECT_GE(world.player_y, 1600.0f);
}

TEST_F(player_test, the_tick_that_ends_the_briefing_does_not_jump_the_next_one_does)
{
    stand_on_the_floor();
    begin_level(1);
    hold(game_key_space);
    play(1);
    EXPECT_EQ(world.briefing_active, 0);
    EXPECT_EQ(world.player_y, 1598.0f);
    EXPECT_EQ(world.player_airborne, 0);
    play(1);
    EXPECT_EQ(world.player_airborne, 1);
    EXPECT_LT(world.player_y, 1597.0f);
}

TEST_F(player_test, the_floor_test_is_by_cell_and_solid_rock_holds_nobody)
{
    struct {
        float y;
        uint8_t grounded;
    } cases[] = {{1600.0f, 1}, {1631.9f, 1}, {1599.9f, 0}, {1632.0f, 0}, {1650.0f, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.y);
        enter_level(0);
        world.player_x = 1000;
        world.player_y = c.y;
        world.player_airborne = 1;
        world.player_vy = 0;
        play(1);
        EXPECT_EQ(world.player_airborne == 0, c.grounded == 1);
        EXPECT_EQ(world.player_y == c.y, c.grounded == 1);
    }
}

TEST_F(player_test, holding_a_key_reaches_top_walking_speed_after_326_ticks)
{
    struct {
        game_key key;
        float sign;
    } cases[] = {{game_key_d, 1}, {game_key_a, -1}};
    for (auto c : cases) {
        SCOPED_TRACE(c.key);
        stand_on_the_floor();
        hold(c.key);
        play(325);
        EXPECT_LE(c.sign * world.player_vx, 0.13f);
        play(1);
        EXPECT_GT(c.sign * world.player_vx, 0.13f);
        const float top = world.player_vx;
        EXPECT_NEAR(c.sign * top, 0.1304, 0.00001);
        play(200);
        EXPECT_EQ(world.player_vx, top);
        hold(c.key, false);
        play(1);
        EXPECT_EQ(world.player_vx, 0.0f);
    }
}

TEST_F(player_test, the_walls_stop_him_at_736_to_737_and_1567_to_1568)
{
    struct {
        game_key key;
        float low, high;
    } cases[] = {{game_key_a, 736, 737}, {game_key_d, 1567, 1568}};
    for (auto c : cases) {
        SCOPED_TRACE(c.key);
        stand_on_the_floor();
        walk_until_stopped(c.key);
        EXPECT_GE(world.player_x, c.low);
        EXPECT_LT(world.player_x, c.high);
        // Against the wall the speed he came with stays but moves him no further.
        const float speed = world.player_vx;
        EXPECT_NEAR(std::fabs(speed), 0.1304, 0.00001);
        const float stopped = world.player_x;
        play(500);
        EXPECT_EQ(world.player_x, stopped);
        EXPECT_EQ(world.player_vx, speed);
        hold(c.key, false);
        play(1);
        EXPECT_EQ(world.player_vx, 0.0f);
    }
}

TEST_F(player_test, in_the_air_the_wall_above_the_corner_stops_him_too)
{
    stand_on_the_floor();
    world.player_x = 745;
    world.player_y = 1500;   // row 41, beside the left wall
    world.player_airborne = 1;
    world.player_vy = -0.2f;
    walk_until_stopped(game_key_a);
    EXPECT_GE(world.player_x, 736.0f);
    EXPECT_LT(world.player_x, 737.0f);
    EXPECT_EQ(world.player_airborne, 1);
}

TEST_F(player_test, from_d_to_a_without_a_neutral_tick_he_keeps_moving_right)
{
    stand_on_the_floor();
    hold(game_key_d);
    play(500);
    const float speed = world.player_vx;
    hold(game_key_d, false);
    hold(game_key_a);
    const float x = world.player_x;
    play(100);
    EXPECT_EQ(world.player_vx, speed);
    EXPECT_NEAR(world.player_x - x, 100 * speed, 0.01);
    hold(game_key_a, false);
    play(1);
    EXPECT_EQ(world.player_vx, 0.0f);
}

TEST_F(player_test, a_and_d_together_stand_him_still_with_walking_legs)
{
    stand_on_the_floor();
    hold(game_key_d);
    play(30);
    hold(game_key_a);
    const float x = world.player_x, frame = world.walk_frame, sub = world.walk_frame_ticks;
    play(200);
    EXPECT_EQ(world.player_vx, 0.0f);
    EXPECT_EQ(world.player_x, x);
    EXPECT_EQ(world.player_walk_factor, 2.0f);
    EXPECT_EQ(world.walk_frame, frame);
    EXPECT_EQ(world.walk_frame_ticks, sub);
    release_all_keys();
    play(1);
    EXPECT_EQ(world.player_walk_factor, 1.0f);
}

TEST_F(player_test, the_walk_frames_step_every_60_ticks_and_wrap_both_ways)
{
    struct {
        int d_ticks, a_ticks;
        float frame, sub;
    } cases[] = {
        {59, 0, 0, 59}, {60, 0, 1, 0},  {300, 0, 5, 0}, {360, 0, 0, 0},
        {0, 60, 5, 0},  {0, 120, 4, 0}, {59, 1, 0, 58}, {0, 359, 1, -59},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.d_ticks << " D, " << c.a_ticks << " A");
        world.walk_frame = 0;
        world.walk_frame_ticks = 0;
        release_all_keys();
        hold(game_key_d);
        for (int t = 0; t < c.d_ticks; t++)
            update_player(held_command());
        release_all_keys();
        hold(game_key_a);
        for (int t = 0; t < c.a_ticks; t++)
            update_player(held_command());
        EXPECT_EQ(world.walk_frame, c.frame);
        EXPECT_EQ(world.walk_frame_ticks, c.sub);
    }
}

TEST_F(player_test, the_sub_counter_survives_a_release_so_the_next_frame_comes_sooner)
{
    hold(game_key_d);
    for (int t = 0; t < 40; t++)
        update_player(held_command());
    hold(game_key_d, false);
    for (int t = 0; t < 100; t++)
        update_player(held_command());
    EXPECT_EQ(world.walk_frame_ticks, 40.0f);
    hold(game_key_d);
    for (int t = 0; t < 20; t++)
        update_player(held_command());
    EXPECT_EQ(world.walk_frame, 1.0f);
}

TEST_F(player_test, he_faces_the_half_of_the_picture_that_holds_the_pointer)
{
    struct {
        int mouse_x;
        uint8_t right;
    } cases[] = {{0, 0}, {159, 0}, {160, 1}, {319, 1}};
    for (auto c : cases) {
        point_at(c.mouse_x, 100);
        update_player(held_command());
        EXPECT_EQ(world.facing_right, c.right) << "mouse_x " << c.mouse_x;
    }
}

TEST_F(player_test, the_camera_cell_is_from_before_the_move_and_the_camera_point_after)
{
    stand_on_the_floor();
    world.player_x = 767.95f;   // last pixel column of cell 18
    world.player_vx = 0.1f;
    hold(game_key_d);
    play(1);
    EXPECT_GT(world.player_x, 768.0f);
    EXPECT_EQ(world.cam_tile_x, 18);
    EXPECT_EQ(world.cam_fine_x, 31);
    EXPECT_EQ(world.cam_x, 608);
    EXPECT_EQ(world.cam_tile_y, 45);
    EXPECT_EQ(world.cam_fine_y, 0);
    EXPECT_EQ(world.cam_y, 1440);

    // The cell is taken after the jump's first pixel: a row above the floor,
    // so the jump is not cancelled by the floor test of its own tick.
    hold(game_key_space);
    play(1);
    EXPECT_EQ(world.cam_tile_y, 44);
    EXPECT_EQ(world.cam_fine_y, 31);
    EXPECT_EQ(world.player_airborne, 1);
}

}   // namespace

// SPDX-License-Identifier: MIT
// test_world_level.cpp: the level table and what a level start resets, places and leaves alone.
#include "support/world_play.h"

#include "game/base/flags.h"
#include "game/tick.h"
#include "game/world/level.h"
#include "game/world/state.h"
#include "game/world/tile_map.h"
#include "program/loop.h"

namespace {

using level_test = world_test;

TEST_F(level_test, each_level_places_its_enemies_clock_and_briefing)
{
    struct {
        int level, enemies;
        float start_x;
        int chance, minutes, seconds;
        uint8_t no_limit;
    } rows[] = {
        {0, 1, 1400, 0, 10, 20, 1},       {1, 10, 1500, 5, 10, 20, 1},
        {2, 20, 1500, 5, 10, 20, 1},      {3, 30, 1500, 5, 10, 20, 1},
        {4, 50, 1500, 5, 10, 20, 1},      {5, 30, 1500, 5, 2, 30, 0},
        {6, 60, 1500, 5, 4, 0, 0},        {7, 75, 1500, 5, 5, 0, 1},
        {8, 100, 1500, 5, 10, 20, 1},     {9, 150, 1500, 5, 10, 20, 1},
        {10, 200, 1500, 5, 12, 0, 1},     {11, 220, 1500, 10, 10, 20, 1},
        {12, 500, 1500, 1000, 10, 20, 1},
    };
    for (auto row : rows) {
        SCOPED_TRACE(row.level);
        for (int i = 1; i <= max_enemies; i++)
            world.enemy_alive[i] = 0;
        world.clock_millis = 345;
        world.briefing_active = 0;
        world.level = row.level;
        world.level_start_pending = 1;
        start_level();

        EXPECT_EQ(world.level_start_pending, 0);
        EXPECT_EQ(world.briefing_active, 1);
        EXPECT_EQ(world.no_time_limit, row.no_limit);
        EXPECT_EQ(world.clock_minutes, row.minutes);
        EXPECT_EQ(world.clock_seconds, row.seconds);
        EXPECT_EQ(world.clock_millis, 0);
        EXPECT_EQ(world.player_x, 800.0f);
        EXPECT_EQ(world.player_y, 1598.0f);
        EXPECT_EQ(world.enemy_count, row.enemies);
        EXPECT_EQ(world.enemies_left, row.enemies);
        for (int i = 1; i <= row.enemies; i++) {
            ASSERT_EQ(world.enemy_alive[i], 1) << "slot " << i;
            ASSERT_EQ(world.enemy_x[i], row.start_x) << "slot " << i;
            ASSERT_EQ(world.enemy_y[i], 1600.0f) << "slot " << i;
            ASSERT_EQ(world.enemy_jump_chance[i], row.chance) << "slot " << i;
        }
        if (row.enemies < max_enemies) {
            EXPECT_EQ(world.enemy_alive[row.enemies + 1], 0);
        }
        EXPECT_EQ(world.enemy_alive[0], 0) << "slot 0 is never used";
    }
}

TEST_F(level_test, a_level_start_refills_and_adds_armour_and_leaves_the_rest_as_it_was)
{
    world.armour = 5.5f;
    world.health = -3;
    world.left_gun_ammo = 0;
    world.right_gun_ammo = 4;
    world.reload_requested = 1;
    world.score = 70;
    world.player_vx = 0.1f;
    world.player_vy = -0.05f;
    world.player_velocity = -0.04f;
    world.player_airborne = 0;
    world.walk_frame = 3;
    world.walk_frame_ticks = 17;
    world.left_gun_recoil = 1;
    world.left_gun_cooldown = 40;
    world.shot_fired = 1;
    world.enemy_vx[1] = 0.07f;
    world.enemy_vy[1] = -0.03f;
    world.enemy_alive[11] = 0;
    world.enemy_x[11] = 1234;
    world.enemy_vx[11] = -0.08f;

    world.level = 1;
    start_level();

    EXPECT_EQ(world.armour, 15.5f);
    EXPECT_EQ(world.health, 100.0f);
    EXPECT_EQ(world.left_gun_ammo, 12);
    EXPECT_EQ(world.right_gun_ammo, 12);
    EXPECT_EQ(world.reload_requested, 0);
    EXPECT_EQ(tile_kind(18, 45), tile_floor);
    EXPECT_GE(world.particle_a_y[500], 240.0f);

    EXPECT_EQ(world.score, 70);
    EXPECT_EQ(world.player_vx, 0.1f);
    EXPECT_EQ(world.player_vy, -0.05f);
    EXPECT_EQ(world.player_velocity, -0.04f);
    EXPECT_EQ(world.player_airborne, 0);
    EXPECT_EQ(world.walk_frame, 3.0f);
    EXPECT_EQ(world.walk_frame_ticks, 17.0f);
    EXPECT_EQ(world.left_gun_recoil, 1);
    EXPECT_EQ(world.left_gun_cooldown, 40);
    EXPECT_EQ(world.shot_fired, 1);
    EXPECT_EQ(world.enemy_vx[1], 0.07f);
    EXPECT_EQ(world.enemy_vy[1], -0.03f);
    // Slot 11 is above level 1's ten and takes no part.
    EXPECT_EQ(world.enemy_alive[11], 0);
    EXPECT_EQ(world.enemy_x[11], 1234.0f);
    EXPECT_EQ(world.enemy_vx[11], -0.08f);
}

TEST_F(level_test, beyond_the_last_level_the_common_reset_runs_and_nobody_is_placed)
{
    for (int n : {13, 14, 1000}) {
        SCOPED_TRACE(n);
        world.armour = 30;
        world.health = 2;
        world.left_gun_ammo = 1;
        world.player_x = 1100;
        world.player_y = 1600.5f;
        world.clock_minutes = 1;
        world.clock_seconds = 2;
        world.clock_millis = 3;
        world.briefing_active = 0;
        world.no_time_limit = 0;
        world.enemy_count = 500;
        world.enemies_left = 0;
        world.level = n;
        world.level_start_pending = 1;
        start_level();

        EXPECT_EQ(world.level_start_pending, 0);
        EXPECT_EQ(world.armour, 40.0f);
        EXPECT_EQ(world.health, 100.0f);
        EXPECT_EQ(world.left_gun_ammo, 12);
        EXPECT_EQ(world.player_x, 1100.0f);
        EXPECT_EQ(world.player_y, 1600.5f);
        EXPECT_EQ(world.clock_minutes, 1);
        EXPECT_EQ(world.clock_seconds, 2);
        EXPECT_EQ(world.clock_millis, 3);
        EXPECT_EQ(world.briefing_active, 0);
        EXPECT_EQ(world.no_time_limit, 0);
        EXPECT_EQ(world.enemy_count, 500);
        EXPECT_EQ(world.enemies_left, 0);
    }
}

TEST_F(level_test, the_menu_starts_level_0_in_the_same_tick_and_resets_the_score)
{
    flags.screen_state = screen_menu;
    world.score = 90;
    hold(game_key_enter);
    play(1);
    EXPECT_EQ(flags.screen_state, screen_game);
    EXPECT_EQ(world.level, 0);
    EXPECT_EQ(world.level_start_pending, 0);
    EXPECT_EQ(world.briefing_active, 1);
    EXPECT_EQ(world.score, 0);
    EXPECT_EQ(world.armour, 10.0f);
    EXPECT_EQ(world.enemies_left, 1);
    EXPECT_EQ(tile_kind(43, 45), tile_floor);
    EXPECT_NE(world.particle_b_x[1] + world.particle_b_x[500] + world.particle_a_x[250], 0.0f);
}

}   // namespace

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
            enemy_alive[i] = 0;
        clock_millis = 345;
        briefing_active = 0;
        level = row.level;
        level_start_pending = 1;
        start_level();

        EXPECT_EQ(level_start_pending, 0);
        EXPECT_EQ(briefing_active, 1);
        EXPECT_EQ(no_time_limit, row.no_limit);
        EXPECT_EQ(clock_minutes, row.minutes);
        EXPECT_EQ(clock_seconds, row.seconds);
        EXPECT_EQ(clock_millis, 0);
        EXPECT_EQ(player_x, 800.0f);
        EXPECT_EQ(player_y, 1598.0f);
        EXPECT_EQ(enemy_count, row.enemies);
        EXPECT_EQ(enemies_left, row.enemies);
        for (int i = 1; i <= row.enemies; i++) {
            ASSERT_EQ(enemy_alive[i], 1) << "slot " << i;
            ASSERT_EQ(enemy_x[i], row.start_x) << "slot " << i;
            ASSERT_EQ(enemy_y[i], 1600.0f) << "slot " << i;
            ASSERT_EQ(enemy_jump_chance[i], row.chance) << "slot " << i;
        }
        if (row.enemies < max_enemies) {
            EXPECT_EQ(enemy_alive[row.enemies + 1], 0);
        }
        EXPECT_EQ(enemy_alive[0], 0) << "slot 0 is never used";
    }
}

TEST_F(level_test, a_level_start_refills_and_adds_armour_and_leaves_the_rest_as_it_was)
{
    armour = 5.5f;
    health = -3;
    left_gun_ammo = 0;
    right_gun_ammo = 4;
    reload_requested = 1;
    score = 70;
    player_vx = 0.1f;
    player_vy = -0.05f;
    player_velocity = -0.04f;
    player_airborne = 0;
    walk_frame = 3;
    walk_frame_ticks = 17;
    left_gun_recoil = 1;
    left_gun_cooldown = 40;
    shot_fired = 1;
    enemy_vx[1] = 0.07f;
    enemy_vy[1] = -0.03f;
    enemy_alive[11] = 0;
    enemy_x[11] = 1234;
    enemy_vx[11] = -0.08f;

    level = 1;
    start_level();

    EXPECT_EQ(armour, 15.5f);
    EXPECT_EQ(health, 100.0f);
    EXPECT_EQ(left_gun_ammo, 12);
    EXPECT_EQ(right_gun_ammo, 12);
    EXPECT_EQ(reload_requested, 0);
    EXPECT_EQ(tile_kind(18, 45), tile_floor);
    EXPECT_GE(particle_a_y[500], 240.0f);

    EXPECT_EQ(score, 70);
    EXPECT_EQ(player_vx, 0.1f);
    EXPECT_EQ(player_vy, -0.05f);
    EXPECT_EQ(player_velocity, -0.04f);
    EXPECT_EQ(player_airborne, 0);
    EXPECT_EQ(walk_frame, 3.0f);
    EXPECT_EQ(walk_frame_ticks, 17.0f);
    EXPECT_EQ(left_gun_recoil, 1);
    EXPECT_EQ(left_gun_cooldown, 40);
    EXPECT_EQ(shot_fired, 1);
    EXPECT_EQ(enemy_vx[1], 0.07f);
    EXPECT_EQ(enemy_vy[1], -0.03f);
    // Slot 11 is above level 1's ten and takes no part.
    EXPECT_EQ(enemy_alive[11], 0);
    EXPECT_EQ(enemy_x[11], 1234.0f);
    EXPECT_EQ(enemy_vx[11], -0.08f);
}

TEST_F(level_test, beyond_the_last_level_the_common_reset_runs_and_nobody_is_placed)
{
    for (int n : {13, 14, 1000}) {
        SCOPED_TRACE(n);
        armour = 30;
        health = 2;
        left_gun_ammo = 1;
        player_x = 1100;
        player_y = 1600.5f;
        clock_minutes = 1;
        clock_seconds = 2;
        clock_millis = 3;
        briefing_active = 0;
        no_time_limit = 0;
        enemy_count = 500;
        enemies_left = 0;
        level = n;
        level_start_pending = 1;
        start_level();

        EXPECT_EQ(level_start_pending, 0);
        EXPECT_EQ(armour, 40.0f);
        EXPECT_EQ(health, 100.0f);
        EXPECT_EQ(left_gun_ammo, 12);
        EXPECT_EQ(player_x, 1100.0f);
        EXPECT_EQ(player_y, 1600.5f);
        EXPECT_EQ(clock_minutes, 1);
        EXPECT_EQ(clock_seconds, 2);
        EXPECT_EQ(clock_millis, 3);
        EXPECT_EQ(briefing_active, 0);
        EXPECT_EQ(no_time_limit, 0);
        EXPECT_EQ(enemy_count, 500);
        EXPECT_EQ(enemies_left, 0);
    }
}

TEST_F(level_test, the_menu_starts_level_0_in_the_same_tick_and_resets_the_score)
{
    screen_state = screen_menu;
    score = 90;
    hold(game_key_enter);
    update_tick();
    EXPECT_EQ(screen_state, screen_game);
    EXPECT_EQ(level, 0);
    EXPECT_EQ(level_start_pending, 0);
    EXPECT_EQ(briefing_active, 1);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(armour, 10.0f);
    EXPECT_EQ(enemies_left, 1);
    EXPECT_EQ(tile_kind(43, 45), tile_floor);
    EXPECT_NE(particle_b_x[1] + particle_b_x[500] + particle_a_x[250], 0.0f);
}

}   // namespace

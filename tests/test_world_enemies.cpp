// SPDX-License-Identifier: MIT
// test_world_enemies.cpp: the hit square, contact drain, jump chance and speeds, landing and draw order.
#include "support/world_play.h"

#include <cmath>
#include <set>

#include "game/world/enemies.h"
#include "game/world/level.h"
#include "game/world/random.h"
#include "game/world/state.h"

namespace {

class enemies_test : public world_test {
protected:
    // The player standing on the floor at x 800; no enemy yet.
    void SetUp() override
    {
        world_test::SetUp();
        world.player_x = 800;
        world.player_y = 1600.0114f;
        world.enemy_count = 0;
        world.enemies_left = 0;
    }

    // A standing enemy in slot i that never jumps by itself.
    static void place_enemy(int i, float x, float y = 1600, int chance = 0)
    {
        world.enemy_alive[i] = 1;
        world.enemy_x[i] = x;
        world.enemy_y[i] = y;
        world.enemy_vx[i] = 0;
        world.enemy_vy[i] = 0;
        world.enemy_jump_chance[i] = chance;
        if (i > world.enemy_count)
            world.enemy_count = i;
        world.enemies_left++;
    }

    // Runs the enemy update until slot i stands on the ground again.
    static int ticks_until_landed(int i, float *highest = nullptr)
    {
        int ticks = 0;
        do {
            update_enemies(held_command());
            ticks++;
            if (highest)
                *highest = std::min(*highest, world.enemy_y[i]);
        } while (!(world.enemy_y[i] == 1600 && world.enemy_vy[i] == 0) && ticks < 10000);
        return ticks;
    }
};

TEST_F(enemies_test, a_shot_kills_an_enemy_whose_hit_point_is_strictly_inside_the_5_by_5_square)
{
    // Pointer at picture (200, 150): world point (840, 1590.0114).  The hit
    // point (x + 1, y - 3) must lie in (838, 843) by (1588.0114, 1593.0114).
    struct {
        float x, y;
        bool dies;
    } cases[] = {
        {837.0f, 1592, false}, {837.01f, 1592, true},    {841.99f, 1592, true},
        {842.0f, 1592, false}, {839, 1591.0114f, false}, {839, 1591.02f, true},
        {839, 1596.0f, true},  {839, 1596.02f, false},   {839, 1600, false},
    };
    point_at(200, 150);
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        world.score = 0;
        world.enemies_left = 0;
        place_enemy(1, c.x, c.y);
        world.shot_fired = 1;
        update_enemies(held_command());
        EXPECT_EQ(world.enemy_alive[1], c.dies ? 0 : 1);
        EXPECT_EQ(world.score, c.dies ? 10 : 0);
        EXPECT_EQ(world.enemies_left, c.dies ? 0 : 1);
        if (c.dies) {
            EXPECT_EQ(world.enemy_x[1], c.x) << "a dead enemy does not move";
            EXPECT_EQ(world.enemy_y[1], c.y);
        }
    }
}

TEST_F(enemies_test, without_a_shot_the_pointer_kills_nobody)
{
    point_at(200, 150);
    place_enemy(1, 839, 1592);
    world.shot_fired = 0;
    update_enemies(held_command());
    EXPECT_EQ(world.enemy_alive[1], 1);
}

TEST_F(enemies_test, one_shot_kills_both_enemies_on_one_point_and_only_the_survivor_draws)
{
    point_at(200, 150);
    place_enemy(3, 839, 1592);
    place_enemy(2, 900);
    place_enemy(1, 839, 1592);
    world.score = 40;
    world.shot_fired = 1;
    update_enemies(held_command());
    const uint32_t after = world.generator_state;
    EXPECT_EQ(world.enemy_alive[3], 0);
    EXPECT_EQ(world.enemy_alive[2], 1);
    EXPECT_EQ(world.enemy_alive[1], 0);
    EXPECT_EQ(world.score, 60);
    EXPECT_EQ(world.enemies_left, 1);
    EXPECT_EQ(after, random_state_after(1));
}

TEST_F(enemies_test, no_living_enemy_in_the_used_slots_draws_nothing)
{
    place_enemy(2, 900);
    place_enemy(1, 1000);
    world.enemy_alive[1] = world.enemy_alive[2] = 0;
    update_enemies(held_command());
    place_enemy(3, 1100);   // alive, but above the level's slots
    world.enemy_count = 2;
    update_enemies(held_command());
    const uint32_t after = world.generator_state;
    EXPECT_EQ(after, random_state_after(0));
}

TEST_F(enemies_test, contact_drains_armour_to_just_under_1_and_then_health)
{
    place_enemy(1, 800);
    world.armour = 2;
    world.health = 100;
    int ticks = 0;
    while (world.armour >= 1 && ticks < 1000) {
        update_enemies(held_command());
        ticks++;
    }
    EXPECT_EQ(ticks, 34);
    EXPECT_GT(world.armour, 0.97f);
    EXPECT_LT(world.armour, 1.0f);
    EXPECT_EQ(world.health, 100.0f);
    const float under_one = world.armour;
    for (int t = 0; t < 1000; t++)
        update_enemies(held_command());
    EXPECT_EQ(world.armour, under_one);
    EXPECT_NEAR(world.health, 70.0, 0.01);
    // Health is not held at zero and nothing reacts to it.
    world.health = 0.01f;
    for (int t = 0; t < 100; t++)
        update_enemies(held_command());
    EXPECT_NEAR(world.health, -2.99, 0.001);
    EXPECT_EQ(world.enemy_alive[1], 1);
}

TEST_F(enemies_test, each_touching_enemy_drains_once_per_tick)
{
    place_enemy(3, 800);
    place_enemy(2, 803.9f);
    place_enemy(1, 796.1f);
    world.armour = 50;
    update_enemies(held_command());
    EXPECT_NEAR(world.armour, 50 - 3 * 0.03, 0.0001);
}

TEST_F(enemies_test, the_contact_box_lies_above_the_players_feet)
{
    struct {
        float player_y, enemy_x, enemy_y;
        bool drains;
    } cases[] = {
        {1600.0114f, 800, 1600, true},     {1600.0114f, 803.9f, 1600, true},
        {1600.0114f, 804, 1600, false},    {1600.0114f, 796, 1600, false},
        {1600.0114f, 800, 1580.02f, true}, {1600.0114f, 800, 1580.0f, false},
        {1598, 800, 1600, false},   // a later level's start height
        {1598, 800, 1597, true},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << c.player_y << ": " << c.enemy_x << ", " << c.enemy_y);
        world.player_y = c.player_y;
        world.enemy_count = world.enemies_left = 0;
        place_enemy(1, c.enemy_x, c.enemy_y);
        world.armour = 5;
        update_enemies(held_command());
        EXPECT_EQ(world.armour < 5, c.drains);
    }
}

TEST_F(enemies_test, a_standing_enemy_jumps_with_chance_4c_in_32768_per_tick)
{
    struct {
        int chance;
        double per_tick;
    } cases[] = {
        {0, 0.0},
        {5, 20.0 / 32768},
        {10, 40.0 / 32768},
        {1000, 4000.0 / 32768},
        {5000, (2768 * 4 + 2232 * 3) / 32768.0},   // past 2768 the remainders are rarer
    };
    const int ticks = 1000000;
    for (auto c : cases) {
        SCOPED_TRACE(c.chance);
        world.enemy_count = world.enemies_left = 0;
        place_enemy(1, 900, 1600, c.chance);
        int jumps = 0;
        for (int t = 0; t < ticks; t++) {
            update_enemies(held_command());
            if (world.enemy_y[1] < 1600)
                jumps++;
            world.enemy_y[1] = 1600;   // back on the ground for the next tick
            world.enemy_vx[1] = world.enemy_vy[1] = 0;
        }
        const double expected = c.per_tick * ticks;
        const double spread = std::sqrt(expected * (1 - c.per_tick));
        EXPECT_NEAR(jumps, expected, 4 * spread + 0.5);
    }
}

TEST_F(enemies_test, a_jump_goes_up_and_towards_the_player_at_drawn_speeds)
{
    struct {
        float enemy_x;
        std::set<float> vx;
    } cases[] = {
        {700, {0.05f, 0.06f, 0.07f, 0.08f, 0.09f}},        // player to the right
        {900, {-0.10f, -0.09f, -0.08f, -0.07f, -0.06f}},   // player to the left
    };
    // The upward speed after the jump tick's gravity.
    std::set<float> vy;
    for (int k = 0; k < 5; k++)
        vy.insert(static_cast<float>(static_cast<float>(-(k + 5) / 100.0) + 0.0001));
    hold(game_key_m);
    for (auto c : cases) {
        SCOPED_TRACE(c.enemy_x);
        std::set<float> seen_vx, seen_vy;
        for (int n = 0; n < 200; n++) {
            world.enemy_count = world.enemies_left = 0;
            place_enemy(1, c.enemy_x);
            update_enemies(held_command());
            ASSERT_EQ(world.enemy_jump_now[1], 0);
            seen_vy.insert(world.enemy_vy[1]);
            seen_vx.insert(world.enemy_vx[1]);
            // The tick's motion follows the start, from one pixel up.
            ASSERT_EQ(world.enemy_x[1], c.enemy_x + world.enemy_vx[1]);
            ASSERT_EQ(world.enemy_y[1], 1599 + world.enemy_vy[1]);
        }
        EXPECT_EQ(seen_vy, vy);
        EXPECT_EQ(seen_vx, c.vx);
    }
}

TEST_F(enemies_test, an_enemy_right_under_the_player_jumps_straight_up_keeping_its_speed)
{
    place_enemy(1, 800);
    world.enemy_vx[1] = 0.02f;
    hold(game_key_m);
    update_enemies(held_command());
    EXPECT_LT(world.enemy_y[1], 1600.0f);
    EXPECT_EQ(world.enemy_vx[1], 0.02f);
    EXPECT_EQ(world.enemy_x[1], 800.02f);
    // One draw for the decision and one for the upward speed: none sideways.
    const uint32_t after = world.generator_state;
    EXPECT_EQ(after, random_state_after(2));
}

TEST_F(enemies_test, the_slowest_and_fastest_jumps_peak_and_land_as_their_speeds_say)
{
    struct {
        float vy;
        float height;
        int ticks;
    } cases[] = {{-0.05f, 13.5f, 1020}, {-0.09f, 41.5f, 1810}};
    for (auto c : cases) {
        SCOPED_TRACE(c.vy);
        world.enemy_count = world.enemies_left = 0;
        place_enemy(1, 1000);
        // As the jump start leaves it, before the tick's gravity.
        world.enemy_y[1] = 1599;
        world.enemy_vy[1] = c.vy;
        world.enemy_vx[1] = 0.05f;
        float highest = 1600;
        const int ticks = ticks_until_landed(1, &highest);
        EXPECT_NEAR(1600 - highest, c.height, 0.1);
        EXPECT_NEAR(ticks, c.ticks, 5);
        EXPECT_EQ(world.enemy_vx[1], 0.0f);
    }
}

TEST_F(enemies_test, a_standing_enemy_stays_exactly_on_the_ground)
{
    place_enemy(1, 1000);
    for (int t = 0; t < 1000; t++) {
        update_enemies(held_command());
        ASSERT_EQ(world.enemy_y[1], 1600.0f);
        ASSERT_EQ(world.enemy_vy[1], 0.0f);
        ASSERT_EQ(world.enemy_vx[1], 0.0f);
        ASSERT_EQ(world.enemy_x[1], 1000.0f);
    }
}

TEST_F(enemies_test, with_m_held_every_standing_enemy_jumps_and_again_right_after_landing)
{
    place_enemy(3, 900);
    place_enemy(2, 1100);
    place_enemy(1, 700);
    hold(game_key_m);
    update_enemies(held_command());
    for (int i = 1; i <= 3; i++)
        EXPECT_LT(world.enemy_y[i], 1600.0f) << "slot " << i;
    const int ticks = ticks_until_landed(1);
    EXPECT_GT(ticks, 900);
    update_enemies(held_command());
    EXPECT_LT(world.enemy_y[1], 1600.0f);
}

TEST_F(enemies_test, the_highest_slot_draws_first)
{
    place_enemy(2, 900);
    place_enemy(1, 700);
    hold(game_key_m);
    update_enemies(held_command());
    const float vy2 = world.enemy_vy[2], vx2 = world.enemy_vx[2], vy1 = world.enemy_vy[1],
                vx1 = world.enemy_vx[1];

    restart_generator();
    draw_random();   // slot 2's decision
    const int k_up_2 = draw_random() % 5, k_side_2 = draw_random() % 5;
    draw_random();   // slot 1's decision
    const int k_up_1 = draw_random() % 5, k_side_1 = draw_random() % 5;
    EXPECT_EQ(vy2, static_cast<float>(static_cast<float>(-(k_up_2 + 5) / 100.0) + 0.0001));
    EXPECT_EQ(vx2, static_cast<float>((k_side_2 - 10) / 100.0));
    EXPECT_EQ(vy1, static_cast<float>(static_cast<float>(-(k_up_1 + 5) / 100.0) + 0.0001));
    EXPECT_EQ(vx1, static_cast<float>((k_side_1 + 5) / 100.0));
}

TEST_F(enemies_test, a_revived_enemy_goes_on_with_the_speeds_of_its_earlier_life)
{
    struct {
        float vx, vy;
        bool rises;
    } cases[] = {{0.07f, -0.05f, true}, {-0.08f, 0.02f, false}};
    for (auto c : cases) {
        SCOPED_TRACE(c.vy);
        world.enemy_alive[1] = 0;   // killed in mid-jump on an earlier level
        world.enemy_vx[1] = c.vx;
        world.enemy_vy[1] = c.vy;
        world.level = 0;
        start_level();
        update_enemies(held_command());
        EXPECT_EQ(world.enemy_x[1], 1400 + c.vx);
        if (c.rises) {
            EXPECT_EQ(world.enemy_y[1],
                      static_cast<float>(1600 + static_cast<float>(c.vy + 0.0001)));
            EXPECT_EQ(world.enemy_vx[1], c.vx);
        } else {
            // A downward speed lands it at once.
            EXPECT_EQ(world.enemy_y[1], 1600.0f);
            EXPECT_EQ(world.enemy_vx[1], 0.0f);
            EXPECT_EQ(world.enemy_vy[1], 0.0f);
        }
    }
}

}   // namespace

// SPDX-License-Identifier: MIT
// test_world_level_flow.cpp: the level clock, the briefing and cleared gates, and the level advance.
#include "support/world_play.h"

#include <cstdint>
#include <limits>

#include "game/base/flags.h"
#include "game/world/level.h"
#include "game/world/level_flow.h"
#include "game/world/state.h"
#include "program/loop.h"

namespace {

// Bundles the three clock globals so that one assertion compares them together and a failure shows
// the whole time.
struct clock_value {
    int32_t minutes, seconds, millis;
    bool operator==(const clock_value &o) const
    {
        return minutes == o.minutes && seconds == o.seconds && millis == o.millis;
    }
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// clock_value. Without it a failure would print raw bytes.
std::ostream &operator<<(std::ostream &out, const clock_value &c)
{
    return out << c.minutes << ":" << c.seconds << ":" << c.millis;
}

class level_flow_test : public world_test {
protected:
    static clock_value clock_now()
    {
        return {world.clock_minutes, world.clock_seconds, world.clock_millis};
    }

    static void set_clock(clock_value c)
    {
        world.clock_minutes = c.minutes;
        world.clock_seconds = c.seconds;
        world.clock_millis = c.millis;
    }

    // Kills the level's enemies by hand: the next tick finds the level cleared.
    static void kill_all_enemies()
    {
        for (int i = 1; i <= world.enemy_count; i++)
            world.enemy_alive[i] = 0;
        world.enemies_left = 0;
    }
};

TEST_F(level_flow_test, one_clock_tick_takes_one_step_and_holds_at_zero)
{
    struct {
        clock_value before, after;
    } cases[] = {
        {{2, 30, 0}, {2, 29, 1000}}, {{2, 29, 1000}, {2, 29, 999}}, {{2, 0, 0}, {1, 59, 1000}},
        {{0, 1, 0}, {0, 0, 1000}},   {{0, 0, 1}, {0, 0, 0}},        {{0, 0, 0}, {0, 0, 0}},
        {{1, 0, 0}, {0, 59, 1000}},  {{10, 20, 0}, {10, 19, 1000}},
    };
    for (auto c : cases) {
        set_clock(c.before);
        tick_level_clock();
        EXPECT_EQ(clock_now(), c.after) << "from " << c.before;
    }
}

TEST_F(level_flow_test, every_clock_second_lasts_1001_ticks)
{
    set_clock({1, 0, 0});
    int32_t seconds = world.clock_seconds, last_change = 0;
    for (int t = 1; t <= 61 * 1001; t++) {
        tick_level_clock();
        if (world.clock_seconds != seconds) {
            if (last_change != 0) {
                ASSERT_EQ(t - last_change, 1001) << "at " << clock_now();
            }
            last_change = t;
            seconds = world.clock_seconds;
        }
    }
    EXPECT_EQ(clock_now(), (clock_value{0, 0, 0}));
}

TEST_F(level_flow_test, levels_5_and_6_reach_zero_after_150150_and_240240_playing_ticks)
{
    struct {
        int level, ticks;
    } cases[] = {{5, 150150}, {6, 240240}};
    for (auto c : cases) {
        SCOPED_TRACE(c.level);
        enter_level(c.level);
        EXPECT_EQ(world.no_time_limit, 0);
        play(1);
        EXPECT_EQ(world.clock_millis, 1000);   // the first playing tick takes a second at once
        play(c.ticks - 2);
        EXPECT_EQ(clock_now(), (clock_value{0, 0, 1}));
        play(1);
        EXPECT_EQ(clock_now(), (clock_value{0, 0, 0}));
        // Time running out changes nothing: the level plays on.
        world.health = -5;
        const float x = world.player_x;
        hold(game_key_d);
        play(1000);
        release_all_keys();
        EXPECT_EQ(clock_now(), (clock_value{0, 0, 0}));
        EXPECT_GT(world.player_x, x);
        EXPECT_EQ(world.briefing_active, 0);
        EXPECT_GT(world.enemies_left, 0);
        EXPECT_EQ(world.level, c.level);
    }
}

TEST_F(level_flow_test, the_briefing_holds_the_player_clock_particles_and_pistols_until_space)
{
    begin_level(12);
    const float x = world.player_x, y = world.player_y, particle = world.particle_a_y[100];
    hold(game_key_d);
    buttons(1);
    play(500);
    EXPECT_EQ(world.briefing_active, 1);
    EXPECT_EQ(world.player_x, x);
    EXPECT_EQ(world.player_y, y);
    EXPECT_EQ(world.particle_a_y[100], particle);
    EXPECT_EQ(clock_now(), (clock_value{10, 20, 0}));
    EXPECT_EQ(world.left_gun_ammo, 12);
    // Enemies jump through the briefing (level 12: about one tick in eight).
    int off_the_ground = 0;
    for (int i = 1; i <= world.enemy_count; i++)
        off_the_ground += world.enemy_y[i] != 1600 || world.enemy_x[i] != 1500;
    EXPECT_GT(off_the_ground, 400);

    hold(game_key_space);
    play(1);
    EXPECT_EQ(world.briefing_active, 0);
    EXPECT_EQ(clock_now(), (clock_value{10, 20, 0}));
    EXPECT_EQ(world.player_x, x);
    play(1);
    EXPECT_EQ(clock_now(), (clock_value{10, 19, 1000}));
    EXPECT_NE(world.particle_a_y[100], particle);
}

TEST_F(level_flow_test, the_cleared_level_holds_until_enter_while_enemies_and_aim_still_run)
{
    enter_level(1);
    play(10);
    const clock_value clock = clock_now();
    kill_all_enemies();
    world.enemy_alive[1] = 1;   // a survivor outside the count goes on jumping
    world.enemy_y[1] = 1590;
    world.enemy_vy[1] = -0.01f;
    const float x = world.player_x, particle = world.particle_b_y[10];
    hold(game_key_d);
    point_at(300, 10);
    play(300);
    EXPECT_EQ(clock_now(), clock);
    EXPECT_EQ(world.player_x, x);
    EXPECT_EQ(world.particle_b_y[10], particle);
    EXPECT_NE(world.enemy_y[1], 1590.0f);
    EXPECT_LT(world.aim_angle, 260.0);
    EXPECT_EQ(world.level, 1);
    EXPECT_EQ(world.level_start_pending, 0);

    hold(game_key_enter);
    play(1);
    EXPECT_EQ(world.level, 2);
    EXPECT_EQ(world.level_start_pending, 1);
    play(1);
    EXPECT_EQ(world.level_start_pending, 0);
    EXPECT_EQ(world.briefing_active, 1);
    EXPECT_EQ(world.enemies_left, 20);
}

TEST_F(level_flow_test, enter_held_on_levels_0_to_11_advances_exactly_one_level)
{
    for (int n = 0; n <= 11; n++) {
        SCOPED_TRACE(n);
        enter_level(n);
        kill_all_enemies();
        hold(game_key_enter);
        play(20);
        hold(game_key_enter, false);
        EXPECT_EQ(world.level, n + 1);
        EXPECT_EQ(world.briefing_active, 1);
        EXPECT_EQ(world.enemies_left, level_table[n + 1].enemies);
    }
}

TEST_F(level_flow_test, armour_and_score_carry_over_and_armour_gains_10_a_level)
{
    flags.screen_state = screen_menu;
    hold(game_key_enter);
    play(1);
    release_all_keys();
    for (int n = 0; n <= 3; n++) {
        SCOPED_TRACE(n);
        EXPECT_EQ(world.level, n);
        EXPECT_EQ(world.armour, 10.0f * (n + 1));
        end_briefing();
        play(5);
        world.score = world.score + 10 * world.enemies_left;   // as if each were shot
        kill_all_enemies();
        hold(game_key_enter);
        play(2);
        release_all_keys();
    }
    EXPECT_EQ(world.score, 10 * (1 + 10 + 20 + 30));
}

TEST_F(level_flow_test, the_shot_that_clears_a_level_stays_fired_into_the_next_briefing)
{
    enter_level(0);
    world.enemy_x[1] = 900;   // brought within the pointer's reach
    point_at(261, 157);       // world point (901, 1595): the hit point is (901, 1597)
    buttons(1);
    play(1);
    EXPECT_EQ(world.enemies_left, 0);
    EXPECT_EQ(world.score, 10);
    buttons(0);
    play(100);
    EXPECT_EQ(world.shot_fired, 1);

    hold(game_key_enter);
    play(2);
    release_all_keys();
    EXPECT_EQ(world.briefing_active, 1);
    EXPECT_EQ(world.shot_fired, 1);
    // An enemy that comes under the pointer during the briefing dies.
    world.enemy_x[4] = 901;
    world.enemy_y[4] = 1599;
    world.enemy_vy[4] = 0.01f;
    play(1);
    EXPECT_EQ(world.enemy_alive[4], 0);
    EXPECT_EQ(world.enemies_left, 9);
    EXPECT_EQ(world.score, 20);
}

TEST_F(level_flow_test, after_level_12_enter_held_raises_the_level_on_every_tick)
{
    enter_level(12);
    play(5);
    kill_all_enemies();
    const float x = world.player_x, armour_before = world.armour;
    const clock_value clock = clock_now();
    hold(game_key_enter);
    play(1);
    EXPECT_EQ(world.level, 13);
    for (int t = 1; t <= 50; t++) {
        play(1);
        ASSERT_EQ(world.level, 13 + t);
        ASSERT_EQ(world.enemies_left, 0);
        ASSERT_EQ(world.briefing_active, 0);
    }
    EXPECT_EQ(world.armour, armour_before + 10 * 50);
    EXPECT_EQ(world.player_x, x);
    EXPECT_EQ(clock_now(), clock);

    // Let go, and the empty world stays cleared.
    release_all_keys();
    const int32_t stopped_at = world.level;
    play(1000);
    EXPECT_EQ(world.level, stopped_at);   // the last pending start ran, nothing more
    EXPECT_EQ(world.level_start_pending, 0);
    EXPECT_EQ(world.player_x, x);
}

TEST_F(level_flow_test, the_level_number_stops_at_its_largest_value_instead_of_running_over)
{
    const int32_t largest = std::numeric_limits<int32_t>::max();
    world.enemies_left = 0;
    world.level = largest - 2;
    hold(game_key_enter);
    play(10);
    EXPECT_EQ(world.level, largest);
    EXPECT_EQ(world.enemies_left, 0);
}

}   // namespace

// SPDX-License-Identifier: MIT
// test_soak.cpp: millions of ticks of random input from the intro through every level, the invariants checked every tick.
//
// Each run is one life of the program: the intro, the menu (where "QUIT GAME"
// ends the run, as it ends the program), then the game, in which a hunter
// walks to the enemies, puts the pointer on their hit points and fires, so
// that every level is cleared by the rules and play goes on past level 12.
// Random segments interrupt the hunt, and random keys sound through it.  A
// frame is drawn into the back buffer now and then, so the drawing is soaked
// too.  Under the sanitizer build every table read is checked as well.
//
// KRELLWICK_SOAK_TICKS sets the number of ticks (2 000 000 by default) and
// KRELLWICK_TEST_SEED the input's seed (714 by default; each part adds its
// number), for a longer or another run.
#include "support/headless.h"
#include "support/hunter.h"
#include "support/seed.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/tick.h"
#include "game/world/level.h"
#include "game/world/state.h"
#include "program/loop.h"

namespace {

long long setting(const char *name, long long fallback)
{
    const char *text = std::getenv(name);
    return (text && *text) ? std::atoll(text) : fallback;
}

bool finite_all(const float *values, int first, int last)
{
    for (int i = first; i <= last; i++)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// The first invariant of the frame, the menu and the world that does not
// hold, or null.  Cheap enough for every tick.
const char *broken_invariant()
{
    if (flags.screen_state < screen_intro || flags.screen_state > screen_game)
        return "screen_state is not 1, 2 or 3";
    if (front.menu_cursor < 0 || front.menu_cursor > 2)
        return "menu_cursor is outside 0..2";
    if (world.enemy_count < 0 || world.enemy_count > max_enemies)
        return "enemy_count is outside 0..500";
    int living = 0;
    for (int i = 1; i <= world.enemy_count; i++) {
        if (world.enemy_alive[i] != 0 && world.enemy_alive[i] != 1)
            return "enemy_alive is neither 0 nor 1";
        living += world.enemy_alive[i];
    }
    if (world.enemies_left != living)
        return "enemies_left differs from the living slots 1..enemy_count";
    if (!finite_all(world.enemy_x, 1, world.enemy_count) ||
        !finite_all(world.enemy_y, 1, world.enemy_count) ||
        !finite_all(world.enemy_vx, 1, world.enemy_count) ||
        !finite_all(world.enemy_vy, 1, world.enemy_count))
        return "an enemy's position or speed is not finite";
    if (!std::isfinite(world.player_x) || !std::isfinite(world.player_y) ||
        !std::isfinite(world.player_vx) || !std::isfinite(world.player_vy) ||
        !std::isfinite(world.player_velocity))
        return "the player's position or speed is not finite";
    if (!std::isfinite(world.health) || !std::isfinite(world.armour) ||
        !std::isfinite(world.aim_angle))
        return "health, armour or the aim is not finite";
    if (world.walk_frame < 0 || world.walk_frame > 5 ||
        world.walk_frame != std::floor(world.walk_frame))
        return "walk_frame is not one of 0..5";
    if (world.walk_frame_ticks < -60 || world.walk_frame_ticks > 60)
        return "walk_frame_ticks is outside -60..60";
    if (world.left_gun_ammo < 0 || world.right_gun_ammo < 0)
        return "a pistol's rounds are below 0";
    if (world.left_gun_ammo > 13 || world.right_gun_ammo > 13)
        return "a pistol holds more than 13 rounds";
    if (world.clock_millis < 0 || world.clock_millis > 1000 || world.clock_seconds < 0 ||
        world.clock_seconds > 59 || world.clock_minutes < 0)
        return "the level clock is out of range";
    if (world.level < 0)
        return "level is below 0";
    return nullptr;
}

// A particle that goes bad stays bad (a NaN never compares its way out), so
// the 6000 particle values are checked now and then rather than every tick.
const char *broken_particle()
{
    const float *layers[] = {
        world.particle_a_x,     world.particle_a_y,     world.particle_a_radius,
        world.particle_a_speed, world.particle_a_accel, world.particle_a_growth,
        world.particle_b_x,     world.particle_b_y,     world.particle_b_radius,
        world.particle_b_speed, world.particle_b_accel, world.particle_b_growth};
    for (const float *values : layers)
        if (!finite_all(values, 1, particle_slots))
            return "a particle value is not finite";
    return nullptr;
}

// The input of the soak: random holds of the game's keys, a wandering
// pointer and buttons, and the hunter that clears the levels.
class soak_input {
public:
    explicit soak_input(unsigned seed) : rng(seed) {}

    // A new life of the program: the intro scrolls on for a random while
    // before SPACE may end it, so that its frames are drawn at many scrolls.
    void start_run()
    {
        intro_left = below(25000);
    }

    // Sets the command of the next tick.
    void choose()
    {
        if (--segment_left <= 0)
            start_segment();
        wander();
        if (flags.screen_state == screen_intro && intro_left > 0) {
            intro_left--;
            hold(game_key_space, false);
        }
        if (flags.screen_state == screen_game && hunting)
            hunter_.hunt();
    }

    long long shots() const
    {
        return hunter_.shots;
    }

private:
    std::mt19937 rng;
    hunter hunter_;
    long segment_left = 0;
    bool hunting = false;
    long intro_left = 0;

    bool chance(double p)
    {
        return std::uniform_real_distribution<double>(0, 1)(rng) < p;
    }
    int below(int n)
    {
        return std::uniform_int_distribution<int>(0, n - 1)(rng);
    }

    // Each key is held with its own odds for a whole segment; ENTER and the
    // menu keys rarely, so that the intro and the menu last a while.  ESC is
    // left out: it ends the program at the head of the loop's next pass.
    struct key_odds {
        game_key key;
        double held;
    };
    static constexpr key_odds odds[] = {
        {game_key_a, 0.3},      {game_key_d, 0.3},  {game_key_space, 0.15},
        {game_key_m, 0.2},      {game_key_r, 0.1},  {game_key_f1, 0.15},
        {game_key_enter, 0.08}, {game_key_up, 0.1}, {game_key_down, 0.1},
    };

    void start_segment()
    {
        hunting = chance(0.75);
        segment_left = hunting ? 500 + below(5000) : 1 + below(3000);
        for (const key_odds &k : odds)
            hold(k.key, chance(k.held));
        point_at(below(320), below(240));
        buttons(0);
    }

    // Within a segment keys change now and then, the pointer moves and the
    // buttons flicker: presses, releases, both buttons, moves mid-shot.
    void wander()
    {
        if (chance(0.01)) {
            const key_odds &k = odds[below(sizeof odds / sizeof odds[0])];
            hold(k.key, !key_held(held_command(), k.key));
        }
        if (chance(0.05)) {
            point_at(below(320), below(240));
        } else if (chance(0.3)) {
            point_at(std::min(319, std::max(0, held_command().pointer_x + below(5) - 2)),
                     std::min(239, std::max(0, held_command().pointer_y + below(5) - 2)));
        }
        if (chance(0.03))
            buttons(below(4));
    }
};

constexpr soak_input::key_odds soak_input::odds[];

struct soak_totals {
    long long ticks = 0, runs = 0, quits = 0, kills = 0;
    long long frames[4] = {};   // by screen drawn
    long long runs_past_last_level = 0;
    int highest_level = 0;
};

// The soak is cut into parts that ctest runs side by side, each a whole
// soak of its own with its own seed: every part must clear level 12.
enum { soak_parts = 4 };

class soak_test : public headless_test, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override
    {
        headless_test::SetUp();
        make_bitmaps();
        load_archive(KRELLWICK_GAME_ARCHIVE);
    }
};

TEST_P(soak_test, random_play_through_every_level_keeps_the_world_sound)
{
    const long long total_ticks = setting("KRELLWICK_SOAK_TICKS", 2000000) / soak_parts;
    const unsigned seed = test_seed(714) + GetParam();
    soak_input input(seed);
    soak_totals totals;
    std::mt19937 run_lengths(seed + 1000);

    while (totals.ticks < total_ticks) {
        start_program_again();
        input.start_run();
        totals.runs++;
        // Past the last level a run plays on for a while, then ends.
        const long long after_last_level = 1000 + run_lengths() % 30000;
        long long past_last_level = 0;
        while (totals.ticks < total_ticks && past_last_level < after_last_level) {
            input.choose();
            play(1);
            totals.ticks++;
            if (const char *broken = broken_invariant())
                FAIL() << broken << " after tick " << totals.ticks << " (seed " << seed
                       << ", level " << world.level << ", screen " << flags.screen_state << ")";
            if (totals.ticks % 997 == 0) {
                draw_frame(back_buffer);
                totals.frames[flags.screen_state]++;
                if (const char *broken = broken_particle())
                    FAIL() << broken << " after tick " << totals.ticks << " (seed " << seed << ")";
            }
            if (flags.game_running != 1) {
                totals.quits++;
                break;
            }
            if (flags.screen_state == screen_game && world.level >= level_table_size)
                past_last_level++;
        }
        if (past_last_level > 0)
            totals.runs_past_last_level++;
        totals.kills += world.score / 10;
        if (flags.screen_state == screen_game && world.level > totals.highest_level)
            totals.highest_level = world.level;
    }

    std::printf(
        "soak part %d (seed %u): %lld ticks, %lld runs (%lld quit from the menu, %lld past level "
        "12), "
        "highest level %d, %lld shots, %lld kills, frames %lld intro, %lld menu, %lld game\n",
        GetParam(), seed, totals.ticks, totals.runs, totals.quits, totals.runs_past_last_level,
        totals.highest_level, input.shots(), totals.kills, totals.frames[screen_intro],
        totals.frames[screen_menu], totals.frames[screen_game]);
    EXPECT_GE(totals.runs_past_last_level, 1)
        << "no run cleared level 12 in " << totals.ticks << " ticks";
}

INSTANTIATE_TEST_SUITE_P(parts, soak_test, ::testing::Range(0, static_cast<int>(soak_parts)));

}   // namespace

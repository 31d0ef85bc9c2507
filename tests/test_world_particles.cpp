// SPDX-License-Identifier: MIT
// test_world_particles.cpp: seeding, rise, growth, slowing and recycling of the two particle layers.
#include "support/world_play.h"

#include "game/world/particles.h"
#include "game/world/random.h"
#include "game/world/state.h"

namespace {

using particles_test = world_test;

// The six values of one particle, to compare a slot with what its draws give.
struct particle {
    // Braced lists fill these fields by position in layer_a, layer_b and from_draws, so a change
    // of order here must be made in all three.
    float x, y, radius, speed, accel, growth;
};

particle layer_a(int i)
{
    return {world.particle_a_x[i],     world.particle_a_y[i],     world.particle_a_radius[i],
            world.particle_a_speed[i], world.particle_a_accel[i], world.particle_a_growth[i]};
}

particle layer_b(int i)
{
    return {world.particle_b_x[i],     world.particle_b_y[i],     world.particle_b_radius[i],
            world.particle_b_speed[i], world.particle_b_accel[i], world.particle_b_growth[i]};
}

// A particle freshly placed from the next three draws: x, y, then growth.
particle from_draws(int growth_base, float radius)
{
    // Each draw is a statement of its own, so the three take successive numbers in the order x, y,
    // growth. x lands in 0 to 319 and y in 240 to 579, at or below the picture's bottom edge.
    const int x = draw_random() % 320;
    const int y = 240 + draw_random() % 340;
    const int numerator = growth_base + draw_random() % 10;
    // The constants are rounded from double to float because expect_same compares exactly.
    // Dividing by 6000.0 keeps the fraction: a base of 17 gives 17 to 26, or about 0.0028 to
    // 0.0043 a tick, where integer division would give 0.
    return {static_cast<float>(x),
            static_cast<float>(y),
            radius,
            static_cast<float>(0.07),
            static_cast<float>(-0.000013),
            static_cast<float>(numerator / 6000.0)};
}

void expect_same(const particle &actual, const particle &expected, const char *what, int slot)
{
    EXPECT_EQ(actual.x, expected.x) << what << " slot " << slot;
    EXPECT_EQ(actual.y, expected.y) << what << " slot " << slot;
    EXPECT_EQ(actual.radius, expected.radius) << what << " slot " << slot;
    EXPECT_EQ(actual.speed, expected.speed) << what << " slot " << slot;
    EXPECT_EQ(actual.accel, expected.accel) << what << " slot " << slot;
    EXPECT_EQ(actual.growth, expected.growth) << what << " slot " << slot;
}

// Every slot of both layers mid-picture, still and unchanging: nothing leaves.
void park_all_particles()
{
    for (int i = 1; i <= particle_slots; i++) {
        world.particle_a_y[i] = world.particle_b_y[i] = 100;
        world.particle_a_radius[i] = world.particle_b_radius[i] = 10;
        world.particle_a_speed[i] = world.particle_b_speed[i] = 0;
        world.particle_a_accel[i] = world.particle_b_accel[i] = 0;
        world.particle_a_growth[i] = world.particle_b_growth[i] = 0;
    }
}

TEST_F(particles_test, seeding_draws_x_y_and_growth_for_layer_a_then_b_from_slot_500_down)
{
    seed_particles();
    const uint32_t after_seeding = world.generator_state;
    particle a[501], b[501];
    for (int i = 1; i <= particle_slots; i++) {
        a[i] = layer_a(i);
        b[i] = layer_b(i);
    }

    restart_generator();
    for (int i = particle_slots; i >= 1; i--) {
        expect_same(a[i], from_draws(17, 1), "layer A", i);
        // Layer B is seeded with its recycling growth, from -27 to -18 sixthousandths.
        expect_same(b[i], from_draws(-27, 1), "layer B", i);
    }
    EXPECT_EQ(after_seeding, random_state_after(3000));
}

TEST_F(particles_test, the_first_update_recycles_every_layer_b_particle_to_radius_16)
{
    seed_particles();
    float a_y[501];
    for (int i = 1; i <= particle_slots; i++)
        a_y[i] = world.particle_a_y[i];
    update_particles();
    for (int i = 1; i <= particle_slots; i++) {
        ASSERT_EQ(world.particle_b_radius[i], 16.0f) << "slot " << i;
        ASSERT_GE(world.particle_b_y[i], 240.0f) << "slot " << i;
        ASSERT_LT(world.particle_b_growth[i], 0.0f) << "slot " << i;
        // Layer A enters from below and just rises.
        ASSERT_EQ(world.particle_a_y[i], a_y[i] - world.particle_a_speed[i]) << "slot " << i;
    }
}

TEST_F(particles_test, below_the_bottom_edge_a_particle_rises_at_0_07_without_growing_or_slowing)
{
    park_all_particles();
    world.particle_a_y[9] = 300;
    world.particle_a_radius[9] = 1;
    world.particle_a_speed[9] = 0.07f;
    world.particle_a_accel[9] = -0.000013f;
    world.particle_a_growth[9] = 0.003f;
    float expected_y = 300;
    for (int t = 0; t < 500; t++) {
        update_particles();
        expected_y = expected_y - 0.07f;
    }
    EXPECT_EQ(world.particle_a_y[9], expected_y);
    EXPECT_NEAR(world.particle_a_y[9], 265.0, 0.01);
    EXPECT_EQ(world.particle_a_speed[9], 0.07f);
    EXPECT_EQ(world.particle_a_radius[9], 1.0f);
}

TEST_F(particles_test, on_screen_the_speed_falls_to_just_under_0_04_in_2308_ticks_and_stays)
{
    park_all_particles();
    world.particle_a_y[3] = 240;
    world.particle_a_speed[3] = 0.07f;
    world.particle_a_accel[3] = -0.000013f;
    int ticks = 0;
    while (world.particle_a_speed[3] > 0.04 && ticks < 10000) {
        update_particles();
        ticks++;
    }
    EXPECT_EQ(ticks, 2308);
    EXPECT_GT(world.particle_a_speed[3], 0.04 - 0.000013);
    const float slowest = world.particle_a_speed[3];
    for (int t = 0; t < 1000; t++)
        update_particles();
    EXPECT_EQ(world.particle_a_speed[3], slowest);
}

TEST_F(particles_test, a_particle_entering_at_the_bottom_edge_lives_as_long_as_its_growth_says)
{
    // Layer B shrinks from 16 to 1 and leaves in the picture; layer A swells
    // and leaves 40 pixels above the top edge.
    struct {
        bool layer_b;
        int growth_numerator;
        int ticks;
        float last_y, last_radius;   // just before the update that recycles it
    } cases[] = {
        {true, -27, 3334, 72.1f, 1.0f},
        {true, -18, 5000, 5.5f, 1.0f},
        {false, 17, 6136, -40.0f, 18.4f},
        {false, 26, 6136, -40.0f, 27.6f},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.growth_numerator);
        park_all_particles();
        float *y = c.layer_b ? world.particle_b_y : world.particle_a_y;
        float *radius = c.layer_b ? world.particle_b_radius : world.particle_a_radius;
        y[5] = 240;
        radius[5] = c.layer_b ? 16.0f : 1.0f;
        (c.layer_b ? world.particle_b_speed : world.particle_a_speed)[5] = 0.07f;
        (c.layer_b ? world.particle_b_accel : world.particle_a_accel)[5] = -0.000013f;
        (c.layer_b ? world.particle_b_growth : world.particle_a_growth)[5] =
            static_cast<float>(c.growth_numerator / 6000.0);

        int ticks = 0;
        float last_y = 0, last_radius = 0;
        do {
            last_y = y[5];
            last_radius = radius[5];
            update_particles();
            ticks++;
        } while (y[5] < 240 && ticks < 10000);

        EXPECT_EQ(ticks, c.ticks);
        EXPECT_NEAR(last_y, c.last_y, 0.1);
        EXPECT_NEAR(last_radius, c.last_radius, 0.1);
        EXPECT_EQ(radius[5], c.layer_b ? 16.0f : 1.0f);
    }
}

TEST_F(particles_test, the_update_recycles_from_slot_500_down_layer_b_before_layer_a)
{
    park_all_particles();
    world.particle_a_y[500] = world.particle_a_y[1] = -39.99f;   // about to rise past -40
    world.particle_a_speed[500] = world.particle_a_speed[1] = 0.04f;
    world.particle_b_radius[500] = 1;   // too small to stay
    update_particles();
    const particle a500 = layer_a(500), b500 = layer_b(500), a1 = layer_a(1);

    restart_generator();
    expect_same(b500, from_draws(-27, 16), "layer B", 500);
    expect_same(a500, from_draws(17, 1), "layer A", 500);
    expect_same(a1, from_draws(17, 1), "layer A", 1);
    EXPECT_EQ(world.particle_b_radius[1], 10.0f);
}

}   // namespace

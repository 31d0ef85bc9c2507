// SPDX-License-Identifier: MIT
// particles.cpp: seeding and motion of the ambient particles.
#include "game/world/particles.h"

#include "game/world/random.h"
#include "game/world/state.h"

namespace {

const double entry_speed = 0.07;
const double slowing = -0.000013;
const double slowest_speed = 0.04;   // the speed stops falling once at or below this

// One layer's six arrays, and where its growth starts: (base + draw mod 10) / 6000.
struct particle_layer {
    float *x, *y, *radius, *speed, *accel, *growth;
    int32_t growth_base;
};

const particle_layer layer_a = {world.particle_a_x,
                                world.particle_a_y,
                                world.particle_a_radius,
                                world.particle_a_speed,
                                world.particle_a_accel,
                                world.particle_a_growth,
                                17};
const particle_layer layer_b = {world.particle_b_x,
                                world.particle_b_y,
                                world.particle_b_radius,
                                world.particle_b_speed,
                                world.particle_b_accel,
                                world.particle_b_growth,
                                -27};

// Puts particle i below the picture's bottom edge, drawing x, then y, then growth.
void place_particle(const particle_layer &layer, int32_t i, float radius)
{
    layer.x[i] = static_cast<float>(draw_random() % 320);
    layer.y[i] = static_cast<float>(240 + draw_random() % 340);
    layer.growth[i] = static_cast<float>((layer.growth_base + draw_random() % 10) / 6000.0);
    layer.speed[i] = static_cast<float>(entry_speed);
    layer.accel[i] = static_cast<float>(slowing);
    layer.radius[i] = radius;
}

// One tick of rise for one particle; true when it has left past the top.
// Below the bottom edge a particle neither changes size nor slows.
bool rise(float &y, float &radius, float &speed, float accel, float growth)
{
    if (y <= 240) {
        radius = radius + growth;
        if (speed > slowest_speed)
            speed = speed + accel;
    }
    y = y - speed;
    return y <= -40;
}

}   // namespace

void seed_particles()
{
    // Layer B is seeded with radius 1, so the first update recycles every
    // one of its particles (radius at most 1), even one seeded exactly on the
    // bottom edge, which shrinks below 1 first: the growth seeded here is never
    // used, and the recycling formula serves as well as any.
    for (int32_t i = particle_slots; i >= 1; i--) {
        place_particle(layer_a, i, 1.0f);
        place_particle(layer_b, i, 1.0f);
    }
}

void update_particles()
{
    for (int32_t i = particle_slots; i >= 1; i--) {
        // Layer B also leaves once it has shrunk to a radius of 1.
        if (rise(world.particle_b_y[i], world.particle_b_radius[i], world.particle_b_speed[i],
                 world.particle_b_accel[i], world.particle_b_growth[i]) ||
            world.particle_b_radius[i] <= 1)
            place_particle(layer_b, i, 16.0f);
        if (rise(world.particle_a_y[i], world.particle_a_radius[i], world.particle_a_speed[i],
                 world.particle_a_accel[i], world.particle_a_growth[i]))
            place_particle(layer_a, i, 1.0f);
    }
}

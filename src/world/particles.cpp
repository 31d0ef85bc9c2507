// particles.cpp: seeding and motion of the ambient particles.
#include "world/particles.h"

#include "world/random.h"
#include "world/state.h"

namespace {

const double entry_speed = 0.07;
const double slowing = -0.000013;
const double slowest_speed = 0.04;   // the speed stops falling once at or below this

// One layer's six arrays and the numbers that tell the layers apart.
struct particle_layer {
    float *x, *y, *radius, *speed, *accel, *growth;
    int32_t growth_base;     // growth is (base + draw mod 10) / 6000 per tick
    float recycled_radius;   // radius a recycled particle comes back with
    bool leaves_when_small;  // layer B also leaves once its radius is 1 or less
};

const particle_layer layer_a = {particle_a_x,     particle_a_y,     particle_a_radius,
                                particle_a_speed, particle_a_accel, particle_a_growth,
                                17,               1.0f,             false};
const particle_layer layer_b = {particle_b_x,     particle_b_y,     particle_b_radius,
                                particle_b_speed, particle_b_accel, particle_b_growth,
                                -27,              16.0f,            true};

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

void move_particle(const particle_layer &layer, int32_t i)
{
    // Below the bottom edge a particle neither changes size nor slows.
    if (layer.y[i] <= 240) {
        layer.radius[i] = layer.radius[i] + layer.growth[i];
        if (layer.speed[i] > slowest_speed)
            layer.speed[i] = layer.speed[i] + layer.accel[i];
    }
    layer.y[i] = layer.y[i] - layer.speed[i];

    const bool gone = layer.y[i] <= -40 || (layer.leaves_when_small && layer.radius[i] <= 1);
    if (gone)
        place_particle(layer, i, layer.recycled_radius);
}

}  // namespace

void seed_particles()
{
    // Layer B is seeded with its own recycling growth, so the few that start
    // exactly on the bottom edge shrink like every other layer-B disc.
    for (int32_t i = particle_slots; i >= 1; i--) {
        place_particle(layer_a, i, 1.0f);
        place_particle(layer_b, i, 1.0f);
    }
}

void update_particles()
{
    for (int32_t i = particle_slots; i >= 1; i--) {
        move_particle(layer_b, i);
        move_particle(layer_a, i);
    }
}

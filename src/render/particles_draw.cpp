// SPDX-License-Identifier: MIT
// particles_draw.cpp: drawing the two layers of rising discs behind the map.
#include "render/particles_draw.h"

#include <allegro.h>

#include "world/state.h"

namespace {

// Layer B's red fades with height: it is the disc's truncated y, held at 255
// for a disc just below the bottom edge (y 256 to 271), whose excess would
// otherwise spill out of makecol's red field.
int layer_b_red(float y)
{
    const int red = static_cast<int>(y);
    return red > 255 ? 255 : red;
}

// One pass over a layer, slots 500 down to 1.  Each pass covers the whole
// layer before the next begins, so the inner fills paint over the outlines
// of overlapping discs and each layer shows one outline around its union.
enum pass_kind { pass_fill, pass_outline, pass_inner_fill };

void draw_layer_pass(BITMAP *target, const float *xs, const float *ys, const float *radii,
                     pass_kind kind, bool layer_b)
{
    const int outline = makecol(0, 0, 0);
    for (int i = particle_slots; i >= 1; i--) {
        const int x = static_cast<int>(xs[i]);
        const int y = static_cast<int>(ys[i]);
        // For the inner fill the subtraction comes before the truncation.
        const int radius = (kind == pass_inner_fill) ? static_cast<int>(radii[i] - 1.0)
                                                     : static_cast<int>(radii[i]);
        // A disc of radius 0 (before the first seeding) has no inner fill:
        // the library's circles write outside the bitmap for a negative radius.
        if (radius < 0)
            continue;
        if (kind == pass_outline) {
            circle(target, x, y, radius, outline);
            continue;
        }
        const int colour = layer_b ? makecol(layer_b_red(ys[i]), 100, 100) : makecol(65, 65, 63);
        circlefill(target, x, y, radius, colour);
    }
}

void draw_layer(BITMAP *target, const float *xs, const float *ys, const float *radii, bool layer_b)
{
    draw_layer_pass(target, xs, ys, radii, pass_fill, layer_b);
    draw_layer_pass(target, xs, ys, radii, pass_outline, layer_b);
    draw_layer_pass(target, xs, ys, radii, pass_inner_fill, layer_b);
}

}   // namespace

void draw_particles(BITMAP *target)
{
    draw_layer(target, particle_a_x, particle_a_y, particle_a_radius, false);
    draw_layer(target, particle_b_x, particle_b_y, particle_b_radius, true);
}

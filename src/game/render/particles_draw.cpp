// SPDX-License-Identifier: MIT
// particles_draw.cpp: drawing the two layers of rising discs behind the map, from spans worked out once per radius.
#include "game/render/particles_draw.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "game/world/state.h"

namespace {

// A disc's shape for one radius, worked out once by the same midpoint steps
// as the library's circlefill and circle, so that every pixel is the one
// they would set: the fill's half-width on each row, and the outline as runs
// of pixels, row by row.
struct outline_run {
    int16_t dy, x0, x1;   // offsets from the centre, x0 <= x1
};

struct disc_shape {
    std::vector<int16_t> half_width;   // row dy at dy + radius
    std::vector<outline_run> outline;
    // The pixels of the fill that are neither on the outline nor in the fill
    // one smaller.  A disc's own outline and inner fill, drawn in the later
    // passes of its layer, paint over every other pixel of its fill whatever
    // was drawn between, so the fill pass need set only these: a few near
    // the diagonals, where the two circles' steps part.
    std::vector<outline_run> fill_left_showing;
};

// The runs of set pixels of a (2 radius + 1) square mask, row by row.
std::vector<outline_run> runs_of(const std::vector<uint8_t> &mask, int radius)
{
    const int side = 2 * radius + 1;
    std::vector<outline_run> runs;
    for (int dy = -radius; dy <= radius; dy++) {
        const uint8_t *row = &mask[size_t(dy + radius) * side];
        for (int dx = -radius; dx <= radius; dx++) {
            if (!row[dx + radius])
                continue;
            const int start = dx;
            while (dx < radius && row[dx + 1 + radius])
                dx++;
            runs.push_back({int16_t(dy), int16_t(start), int16_t(dx)});
        }
    }
    return runs;
}

disc_shape work_out_shape(int radius, const disc_shape *smaller)
{
    disc_shape shape;
    shape.half_width.assign(size_t(2 * radius + 1), -1);
    const int side = 2 * radius + 1;
    std::vector<uint8_t> ring(size_t(side) * side, 0);
    auto widen = [&](int dy, int half) {
        int16_t &w = shape.half_width[size_t(dy + radius)];
        w = std::max<int16_t>(w, int16_t(half));
    };
    auto plot = [&](int dx, int dy) { ring[size_t(dy + radius) * side + (dx + radius)] = 1; };

    // The library's steps: the fill spans rows cx and cy below and above the
    // centre; the outline mirrors the octant point (cx, cy) eight ways.
    int cx = 0, cy = radius, df = 1 - radius, d_e = 3, d_se = -2 * radius + 5;
    do {
        widen(-cx, cy);
        widen(cx, cy);
        plot(cx, cy);
        plot(-cx, cy);
        plot(cx, -cy);
        plot(-cx, -cy);
        plot(cy, cx);
        plot(cy, -cx);
        plot(-cy, cx);
        plot(-cy, -cx);
        if (df < 0) {
            df += d_e;
            d_e += 2;
            d_se += 2;
        } else {
            if (cx != cy) {
                widen(-cy, cx);
                widen(cy, cx);
            }
            df += d_se;
            d_e += 2;
            d_se += 4;
            cy--;
        }
        cx++;
    } while (cx <= cy);

    // What of the fill the disc's own later passes leave showing (for a
    // disc of radius 0 its inner fill is of radius 0 too: nothing).
    std::vector<uint8_t> showing(ring.size(), 0);
    for (int dy = -radius; dy <= radius && smaller; dy++) {
        const int half = shape.half_width[size_t(dy + radius)];
        const int inner =
            (dy > -radius && dy < radius) ? smaller->half_width[size_t(dy + radius - 1)] : -1;
        for (int dx = -half; dx <= half; dx++) {
            const size_t at = size_t(dy + radius) * side + (dx + radius);
            showing[at] = (dx < -inner || dx > inner) && !ring[at];
        }
    }
    shape.outline = runs_of(ring, radius);
    shape.fill_left_showing = runs_of(showing, radius);
    return shape;
}

// Shapes by radius, worked out on first use: a few dozen radii occur.
const disc_shape &shape_of(int radius)
{
    static std::vector<std::unique_ptr<disc_shape>> shapes;
    if (size_t(radius) >= shapes.size())
        shapes.resize(size_t(radius) + 1);
    if (!shapes[size_t(radius)])
        shapes[size_t(radius)] = std::make_unique<disc_shape>(
            work_out_shape(radius, radius > 0 ? &shape_of(radius - 1) : nullptr));
    return *shapes[size_t(radius)];
}

// One row of pixels from x0 to x1 in the 16-bit target, cut to its clip.
inline void fill_run(BITMAP *target, int y, int x0, int x1, uint16_t colour)
{
    if (y < target->ct || y >= target->cb)
        return;
    x0 = std::max(x0, target->cl);
    x1 = std::min(x1, target->cr - 1);
    if (x0 > x1)
        return;
    // Four pixels a store, then the odd ones.
    uint16_t *to = reinterpret_cast<uint16_t *>(target->line[y]) + x0;
    int count = x1 - x0 + 1;
    const uint64_t four = colour * 0x0001000100010001ull;
    for (; count >= 4; count -= 4, to += 4)
        std::memcpy(to, &four, sizeof four);
    for (; count > 0; count--)
        *to++ = colour;
}

void draw_runs(BITMAP *target, int x, int y, const std::vector<outline_run> &runs, int colour)
{
    for (const outline_run &run : runs)
        fill_run(target, y + run.dy, x + run.x0, x + run.x1, uint16_t(colour));
}

// Whether nothing of a disc can reach the clip: the library's own test.
inline bool outside_clip(const BITMAP *target, int x, int y, int radius)
{
    return x - radius - 1 >= target->cr || y - radius - 1 >= target->cb ||
           x + radius + 1 < target->cl || y + radius + 1 < target->ct;
}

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
        // A disc of radius 0 (before the first seeding) has no inner fill.
        if (radius < 0)
            continue;
        if (kind == pass_outline) {
            outline_disc(target, x, y, radius, outline);
            continue;
        }
        const int colour = layer_b ? makecol(layer_b_red(ys[i]), 100, 100) : makecol(65, 65, 63);
        if (kind == pass_inner_fill)
            fill_disc(target, x, y, radius, colour);
        else if (!outside_clip(target, x, y, radius))
            draw_runs(target, x, y, shape_of(radius).fill_left_showing, colour);
    }
}

void draw_layer(BITMAP *target, const float *xs, const float *ys, const float *radii, bool layer_b)
{
    draw_layer_pass(target, xs, ys, radii, pass_fill, layer_b);
    draw_layer_pass(target, xs, ys, radii, pass_outline, layer_b);
    draw_layer_pass(target, xs, ys, radii, pass_inner_fill, layer_b);
}

}   // namespace

void fill_disc(BITMAP *target, int x, int y, int radius, int colour)
{
    if (outside_clip(target, x, y, radius))
        return;
    const disc_shape &shape = shape_of(radius);
    const int top = std::max(y - radius, target->ct), bottom = std::min(y + radius, target->cb - 1);
    for (int row = top; row <= bottom; row++) {
        const int half = shape.half_width[size_t(row - y + radius)];
        fill_run(target, row, x - half, x + half, uint16_t(colour));
    }
}

void outline_disc(BITMAP *target, int x, int y, int radius, int colour)
{
    if (!outside_clip(target, x, y, radius))
        draw_runs(target, x, y, shape_of(radius).outline, colour);
}

void draw_particles(BITMAP *target)
{
    draw_layer(target, world.particle_a_x, world.particle_a_y, world.particle_a_radius, false);
    draw_layer(target, world.particle_b_x, world.particle_b_y, world.particle_b_radius, true);
}

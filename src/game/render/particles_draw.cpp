// SPDX-License-Identifier: MIT
// particles_draw.cpp: drawing the two layers of rising discs behind the map, from spans worked out once per radius.
#include "game/render/particles_draw.h"

#include <allegro.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/render/pixel_runs.h"
#include "game/world/state.h"

namespace {

// A disc's shape for one radius, worked out once by the same midpoint steps
// as the library's circlefill and circle, so that every pixel is the one
// they would set: the fill's half-width on each row, and the rest as runs
// of pixels.  Both circles are the same mirrored left to right and top to
// bottom, so a run is kept for the lower right quarter only (dy and x0 at
// least 0); one from x0 = 0 joins its mirror image across the centre.
struct quarter_run {
    int16_t dy, x0, x1;   // offsets from the centre, 0 <= x0 <= x1
};

struct disc_shape {
    std::vector<int16_t> half_width;   // of the fill's row dy, at dy + radius
    // The outline, and the inner fill (the fill one smaller) with it: the
    // outline pass may paint both, for the disc's own inner fill paints over
    // the inner fill's pixels in the last pass of its layer whatever was
    // drawn between.  A row of it is mostly one run.
    std::vector<quarter_run> outline_and_inner;
    // The pixels of the fill that neither of those has.  The disc's own
    // outline pass paints over every other pixel of its fill whatever was
    // drawn between, so the fill pass need set only these: a few near the
    // diagonals, where the two circles' steps part.
    std::vector<quarter_run> fill_left_showing;
};

// The runs of set pixels of the lower right quarter of a (2 radius + 1)
// square mask that is the same mirrored both ways, row by row.
std::vector<quarter_run> runs_of(const std::vector<uint8_t> &mask, int radius)
{
    const int side = 2 * radius + 1;
    std::vector<quarter_run> runs;
    for (int dy = 0; dy <= radius; dy++) {
        const uint8_t *row = &mask[size_t(dy + radius) * side];
        for (int dx = 0; dx <= radius; dx++) {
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

// put(dy, x0, x1) for every run of a shape kept as quarter runs.
template <typename Put> inline void put_runs(const std::vector<quarter_run> &runs, Put put)
{
    for (const quarter_run &run : runs) {
        for (int dy = run.dy;; dy = -dy) {
            if (run.x0 == 0) {
                put(dy, -run.x1, run.x1);
            } else {
                put(dy, -run.x1, -run.x0);
                put(dy, run.x0, run.x1);
            }
            if (dy <= 0)
                break;
        }
    }
}

disc_shape work_out_shape(int radius, const disc_shape *smaller)
{
    disc_shape shape;
    shape.half_width.assign(size_t(2 * radius + 1), -1);
    const int side = 2 * radius + 1;
    // The outline first; the inner fill is added to it below.
    std::vector<uint8_t> outline_and_inner(size_t(side) * side, 0);
    auto widen = [&](int dy, int half) {
        int16_t &w = shape.half_width[size_t(dy + radius)];
        w = std::max<int16_t>(w, int16_t(half));
    };
    auto plot = [&](int dx, int dy) {
        outline_and_inner[size_t(dy + radius) * side + (dx + radius)] = 1;
    };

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

    // The inner fill (the fill one smaller) over the outline; and what of the
    // fill that leaves showing (for a disc of radius 0 its inner fill is of
    // radius 0 too: the outline's one pixel, and nothing showing).
    std::vector<uint8_t> showing(outline_and_inner.size(), 0);
    for (int dy = -radius; dy <= radius && smaller; dy++) {
        const int inner =
            (dy > -radius && dy < radius) ? smaller->half_width[size_t(dy + radius - 1)] : -1;
        for (int dx = -inner; dx <= inner; dx++)
            outline_and_inner[size_t(dy + radius) * side + (dx + radius)] = 1;
        const int half = shape.half_width[size_t(dy + radius)];
        for (int dx = -half; dx <= half; dx++) {
            const size_t at = size_t(dy + radius) * side + (dx + radius);
            showing[at] = !outline_and_inner[at];
        }
    }
    shape.outline_and_inner = runs_of(outline_and_inner, radius);
    shape.fill_left_showing = runs_of(showing, radius);
    return shape;
}

// Shapes by radius, each worked out from the one smaller on first use: a few
// dozen radii occur.
std::vector<std::unique_ptr<disc_shape>> shapes;

void work_out_shapes_up_to(int radius)
{
    while (shapes.size() <= size_t(radius))
        shapes.push_back(std::make_unique<disc_shape>(
            work_out_shape(int(shapes.size()), shapes.empty() ? nullptr : shapes.back().get())));
}

inline const disc_shape &shape_of(int radius)
{
    if (shapes.size() <= size_t(radius))
        work_out_shapes_up_to(radius);
    return *shapes[size_t(radius)];
}

// Whether nothing of a disc can reach the clip: the library's own test.
inline bool outside_clip(const BITMAP *target, int x, int y, int radius)
{
    return x - radius - 1 >= target->cr || y - radius - 1 >= target->cb ||
           x + radius + 1 < target->cl || y + radius + 1 < target->ct;
}

// Whether all of a disc lies inside the clip, so that its rows need no
// cutting: most discs of a frame.
inline bool inside_clip(const BITMAP *target, int x, int y, int radius)
{
    return x - radius >= target->cl && x + radius < target->cr && y - radius >= target->ct &&
           y + radius < target->cb;
}

void draw_runs(BITMAP *target, int x, int y, int radius, const std::vector<quarter_run> &runs,
               int colour)
{
    if (outside_clip(target, x, y, radius))
        return;
    const uint16_t pixel = uint16_t(colour);
    if (!inside_clip(target, x, y, radius)) {
        put_runs(runs,
                 [&](int dy, int x0, int x1) { fill_run(target, y + dy, x + x0, x + x1, pixel); });
        return;
    }
    put_runs(runs, [&](int dy, int x0, int x1) {
        fill_pixels(line_of(target, y + dy) + x + x0, x1 - x0 + 1, pixel);
    });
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
// The outline pass paints each disc's inner fill black as well, a run a row
// where the outline alone is two: the inner fill pass paints over it.
enum pass_kind { pass_fill, pass_outline, pass_inner_fill };

void draw_layer_pass(BITMAP *target, const float *xs, const float *ys, const float *radii,
                     pass_kind kind, bool layer_b)
{
    const int outline = makecol(0, 0, 0), grey = makecol(65, 65, 63);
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
            draw_runs(target, x, y, radius, shape_of(radius).outline_and_inner, outline);
            continue;
        }
        const int colour = layer_b ? makecol(layer_b_red(ys[i]), 100, 100) : grey;
        if (kind == pass_inner_fill)
            fill_disc(target, x, y, radius, colour);
        else
            draw_runs(target, x, y, radius, shape_of(radius).fill_left_showing, colour);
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
    if (inside_clip(target, x, y, radius)) {
        for (int row = 0; row <= 2 * radius; row++) {
            const int half = shape.half_width[size_t(row)];
            fill_pixels(line_of(target, y - radius + row) + x - half, 2 * half + 1,
                        uint16_t(colour));
        }
        return;
    }
    const int top = std::max(y - radius, target->ct), bottom = std::min(y + radius, target->cb - 1);
    for (int row = top; row <= bottom; row++) {
        const int half = shape.half_width[size_t(row - y + radius)];
        fill_run(target, row, x - half, x + half, uint16_t(colour));
    }
}

void draw_particles(BITMAP *target)
{
    draw_layer(target, world.particle_a_x, world.particle_a_y, world.particle_a_radius, false);
    draw_layer(target, world.particle_b_x, world.particle_b_y, world.particle_b_radius, true);
}

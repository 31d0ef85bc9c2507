// SPDX-License-Identifier: MIT
// test_render_particles.cpp: the particles' two layers of discs, drawn as the library draws its circles, the smallest ones included.
#include "support/render_test.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/render/particles_draw.h"
#include "game/world/particles.h"
#include "game/world/state.h"

namespace {

class particles_draw_test : public render_test {
protected:
    void SetUp() override
    {
        render_test::SetUp();
        hide_all();
    }

    // Every disc out of sight.
    static void hide_all()
    {
        for (int i = 1; i <= particle_slots; i++) {
            world.particle_a_x[i] = world.particle_b_x[i] = -100;
            world.particle_a_y[i] = world.particle_b_y[i] = -100;
            world.particle_a_radius[i] = world.particle_b_radius[i] = 1;
        }
    }

    static void disc_a(int slot, float x, float y, float r)
    {
        world.particle_a_x[slot] = x;
        world.particle_a_y[slot] = y;
        world.particle_a_radius[slot] = r;
    }
    static void disc_b(int slot, float x, float y, float r)
    {
        world.particle_b_x[slot] = x;
        world.particle_b_y[slot] = y;
        world.particle_b_radius[slot] = r;
    }
};

TEST_F(particles_draw_test, overlapping_discs_of_a_layer_merge_and_layer_b_lies_over_layer_a)
{
    const int black = makecol(0, 0, 0);
    const int grey = makecol(65, 65, 63);
    const int tint = makecol(100, 100, 100);   // a layer-B disc centred at y 100
    disc_a(3, 60.9f, 100.9f, 10.9f);           // truncated to (60, 100), radius 10
    disc_a(200, 70, 100, 10);
    disc_b(7, 85, 100, 10);

    draw_particles(back_buffer);

    // Layer A: one outline around the union; each disc's inner fill covers
    // the other's outline.
    EXPECT_EQ(getpixel(back_buffer, 50, 100), black);
    EXPECT_EQ(getpixel(back_buffer, 51, 100), grey);
    EXPECT_EQ(getpixel(back_buffer, 60, 100), grey);
    EXPECT_EQ(getpixel(back_buffer, 70, 100), grey);
    EXPECT_EQ(getpixel(back_buffer, 60, 90), black);
    EXPECT_EQ(getpixel(back_buffer, 60, 89), backdrop);
    // Layer B over all of layer A, its outline too.
    EXPECT_EQ(getpixel(back_buffer, 74, 100), grey);
    EXPECT_EQ(getpixel(back_buffer, 75, 100), black);
    EXPECT_EQ(getpixel(back_buffer, 76, 100), tint);
    EXPECT_EQ(getpixel(back_buffer, 80, 100), tint);
    EXPECT_EQ(getpixel(back_buffer, 95, 100), black);
    EXPECT_EQ(getpixel(back_buffer, 96, 100), backdrop);
}

TEST_F(particles_draw_test, layer_b_red_is_the_truncated_height_up_to_full_red_below_the_edge)
{
    const struct {
        float y;
        int red;
    } cases[] = {{5.9f, 5},     {100.7f, 100}, {239.5f, 239}, {255.9f, 255},
                 {256.0f, 255}, {264.5f, 255}, {271.9f, 255}};
    int slot = 1;
    for (const auto &c : cases) {
        // Wide discs, so that even the lowest shows above the bottom edge.
        const float x = 20.0f + 45.0f * (slot - 1);
        disc_b(slot, x, c.y, 40);
        slot++;
    }
    draw_particles(back_buffer);
    slot = 1;
    for (const auto &c : cases) {
        const int x = 20 + 45 * (slot - 1);
        const int y = c.y < 239 ? static_cast<int>(c.y) : 236;
        EXPECT_EQ(getpixel(back_buffer, x, y), makecol(c.red, 100, 100)) << "y " << c.y;
        slot++;
    }
}

// The discs as the library's own circlefill and circle draw them, in the
// drawer's order: for each layer a fill, an outline and an inner fill pass
// over slots 500 down to 1.  The drawer must set every pixel as this does.
void draw_particles_with_library_circles(BITMAP *target)
{
    const float *layers[2][3] = {{world.particle_a_x, world.particle_a_y, world.particle_a_radius},
                                 {world.particle_b_x, world.particle_b_y, world.particle_b_radius}};
    for (int layer = 0; layer < 2; layer++) {
        const float *xs = layers[layer][0], *ys = layers[layer][1], *radii = layers[layer][2];
        for (int pass = 0; pass < 3; pass++) {
            for (int i = particle_slots; i >= 1; i--) {
                const int x = static_cast<int>(xs[i]), y = static_cast<int>(ys[i]);
                const int radius =
                    pass == 2 ? static_cast<int>(radii[i] - 1.0) : static_cast<int>(radii[i]);
                if (radius < 0)
                    continue;
                if (pass == 1) {
                    circle(target, x, y, radius, makecol(0, 0, 0));
                    continue;
                }
                const int red = std::min(static_cast<int>(ys[i]), 255);
                circlefill(target, x, y, radius,
                           layer == 1 ? makecol(red, 100, 100) : makecol(65, 65, 63));
            }
        }
    }
}

// The largest radius a disc of layer A reaches: the fastest growth, from the
// moment it rises past the bottom edge until it leaves past the top.  Layer
// B's discs start at 16 and only shrink.
float largest_layer_a_radius()
{
    world.particle_a_x[1] = 100;
    world.particle_a_y[1] = 240;
    world.particle_a_radius[1] = 1;
    world.particle_a_speed[1] = 0.07f;
    world.particle_a_accel[1] = -0.000013f;
    world.particle_a_growth[1] = static_cast<float>((17 + 9) / 6000.0);
    float largest = 0;
    while (world.particle_a_y[1] <= 240) {
        largest = std::max(largest, world.particle_a_radius[1]);
        update_particles();
    }
    return largest;
}

TEST_F(particles_draw_test, a_filled_disc_is_the_librarys_for_every_radius_and_colour)
{
    // Every radius that occurs (up to the largest a layer-A disc reaches)
    // with every colour the discs have: A's grey, the outline's black and
    // B's reds, negative ones of the discs above the top included; each pair
    // at one of the places below, in turn, on a small bitmap that the
    // largest disc overlaps on every side.
    const int top_radius = static_cast<int>(largest_layer_a_radius()) + 1;
    std::vector<int> colours = {makecol(65, 65, 63), makecol(0, 0, 0)};
    for (int red = -40; red <= 255; red++)
        colours.push_back(makecol(red, 100, 100));
    const int w = 50, h = 40;
    const struct {
        int x, y;
    } places[] = {{25, 20}, {0, 20},     {w - 1, 20}, {25, 0},   {25, h - 1}, {-1, -1},
                  {w, h},   {-8, h + 5}, {w + 3, -6}, {-30, 20}, {25, h + 29}};
    BITMAP *drawn = create_bitmap(w, h), *expected = create_bitmap(w, h);
    ASSERT_TRUE(drawn && expected);
    int k = 0;
    for (int radius = 0; radius <= top_radius; radius++) {
        for (int colour : colours) {
            const auto &at = places[k++ % (sizeof places / sizeof places[0])];
            clear_to_color(drawn, backdrop);
            clear_to_color(expected, backdrop);
            fill_disc(drawn, at.x, at.y, radius, colour);
            circlefill(expected, at.x, at.y, radius, colour);
            for (int y = 0; y < h; y++)
                ASSERT_EQ(std::memcmp(drawn->line[y], expected->line[y], 2 * w), 0)
                    << "radius " << radius << " at (" << at.x << ", " << at.y << "), colour "
                    << colour << ": row " << y;
        }
    }
    destroy_bitmap(drawn);
    destroy_bitmap(expected);
}

TEST_F(particles_draw_test, a_lone_disc_of_every_radius_is_the_librarys_across_every_edge)
{
    // A disc's three passes, in either layer, for every radius that occurs
    // (up to the largest a layer-A disc reaches) and some wider ones, each at
    // one of the places below in turn, on a small bitmap that the larger
    // discs overlap on every side: once with the whole bitmap to draw in,
    // once cut to a clip inside it.
    const int top_radius = static_cast<int>(largest_layer_a_radius()) + 1;
    std::vector<int> radii;
    for (int radius = 0; radius <= top_radius; radius++)
        radii.push_back(radius);
    for (int radius : {31, 32, 33, 63, 64, 65, 90})
        radii.push_back(radius);
    hide_all();
    const int w = 50, h = 40;
    const struct {
        int x, y;
    } places[] = {{25, 20}, {0, 20},     {w - 1, 20}, {25, 0},   {25, h - 1}, {-1, -1},
                  {w, h},   {-8, h + 5}, {w + 3, -6}, {-30, 20}, {25, h + 29}};
    const struct {
        int left, top, right, bottom;
    } clips[] = {{0, 0, w - 1, h - 1}, {3, 2, w - 5, h - 4}};
    BITMAP *drawn = create_bitmap(w, h), *expected = create_bitmap(w, h);
    ASSERT_TRUE(drawn && expected);
    int k = 0;
    for (int radius : radii) {
        for (int layer = 0; layer < 2; layer++) {
            for (const auto &clip : clips) {
                const auto &at = places[k % (sizeof places / sizeof places[0])];
                const int slot = 1 + (37 * k++) % particle_slots;
                (layer == 0 ? disc_a : disc_b)(slot, at.x + 0.5f, at.y + 0.5f, radius + 0.5f);
                for (BITMAP *b : {drawn, expected}) {
                    set_clip_rect(b, 0, 0, w - 1, h - 1);
                    clear_to_color(b, backdrop);
                    set_clip_rect(b, clip.left, clip.top, clip.right, clip.bottom);
                }
                draw_particles(drawn);
                draw_particles_with_library_circles(expected);
                (layer == 0 ? disc_a : disc_b)(slot, -100, -100, 1);
                for (int y = 0; y < h; y++)
                    ASSERT_EQ(std::memcmp(drawn->line[y], expected->line[y], 2 * w), 0)
                        << "layer "
                        << "AB"[layer] << ", radius " << radius << " at (" << at.x << ", " << at.y
                        << "), clip from (" << clip.left << ", " << clip.top << "): row " << y;
            }
        }
    }
    destroy_bitmap(drawn);
    destroy_bitmap(expected);
}

TEST_F(particles_draw_test,
       a_frame_of_discs_of_every_radius_and_colour_is_the_librarys_to_the_pixel)
{
    // The three passes of both layers together: every radius up to the
    // largest reached, each with every colour of its layer (A's one grey,
    // B's red from the height, from 40 above the top to its discs' lowest
    // reach below the bottom edge), across every edge and corner, overlapping.
    const int top_radius = static_cast<int>(largest_layer_a_radius()) + 1;
    std::printf("radii 0 to %d\n", top_radius);
    struct disc {
        float x, y, r;
    };
    std::vector<disc> a_discs, b_discs;
    const int xs[] = {-45, -20, -3, 0, 1, 97, 160, 301, 318, 319, 320, 333, 365};
    int k = 0;
    for (int r = 0; r <= top_radius; r++) {
        for (int y = -45; y <= 240 + top_radius + 2; y += 3)
            a_discs.push_back({xs[k++ % 13] + 0.5f, y + 0.25f, r + 0.75f});
        if (r <= 16)
            for (int y = -41; y <= 240 + 17; y++)
                b_discs.push_back({xs[k++ % 13] + 0.25f, y + 0.5f, r + 0.5f});
    }

    BITMAP *expected = create_bitmap(320, 240);
    ASSERT_NE(expected, nullptr);
    size_t a_next = 0, b_next = 0, frames = 0;
    while (a_next < a_discs.size() || b_next < b_discs.size()) {
        // 500 discs a layer at a time, the rest out of sight.
        for (int i = 1; i <= particle_slots; i++) {
            const disc a = a_next < a_discs.size() ? a_discs[a_next++] : disc{-100, -100, 1};
            const disc b = b_next < b_discs.size() ? b_discs[b_next++] : disc{-100, -100, 1};
            disc_a(i, a.x, a.y, a.r);
            disc_b(i, b.x, b.y, b.r);
        }
        clear_to_color(back_buffer, backdrop);
        clear_to_color(expected, backdrop);
        draw_particles(back_buffer);
        draw_particles_with_library_circles(expected);
        frames++;
        int differ = 0, first_x = -1, first_y = -1;
        for (int y = 0; y < 240; y++)
            for (int x = 0; x < 320; x++)
                if (getpixel(back_buffer, x, y) != getpixel(expected, x, y) && differ++ == 0) {
                    first_x = x;
                    first_y = y;
                }
        ASSERT_EQ(differ, 0) << "frame " << frames << ": first at (" << first_x << ", " << first_y
                             << ")";
    }
    destroy_bitmap(expected);
}

TEST_F(particles_draw_test, the_tiniest_discs_are_one_pixel_even_in_the_corners)
{
    // Radius 0, as every disc is before the first level start seeds them:
    // only its outline, no inner fill.
    disc_a(1, 0, 0, 0);
    // Radius 0.5: the inner fill's radius 0.5 - 1 truncates to 0, so the
    // fill paints over the one-pixel outline.
    disc_b(1, 319.5f, 239.5f, 0.5f);
    draw_particles(back_buffer);
    EXPECT_EQ(getpixel(back_buffer, 0, 0), makecol(0, 0, 0));
    EXPECT_EQ(getpixel(back_buffer, 319, 239), makecol(239, 100, 100));
    EXPECT_EQ(count_colour(back_buffer, whole_picture, backdrop), 320 * 240 - 2);
}

}   // namespace

// SPDX-License-Identifier: MIT
// test_render_map.cpp: the tile map's cells and strips around the camera, the F1 grid, and the particles.
#include "support/render_test.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/images.h"
#include "files/archive_check.h"
#include "render/particles_draw.h"
#include "render/tile_map_draw.h"
#include "world/particles.h"
#include "world/state.h"

namespace {

class map_draw_test : public render_test {
protected:
    void SetUp() override
    {
        render_test::SetUp();
        // The player in the middle of the arena floor, scrolled into his cell.
        cam_tile_x = 30;
        cam_tile_y = 45;
        cam_fine_x = 7;
        cam_fine_y = 13;
    }

    // Puts a kind into the map cell shown at view cell (k, m).
    static void put(int k, int m, int kind)
    {
        tile_map[cam_tile_x - 5 + k][cam_tile_y - 5 + m] = kind;
    }
    // Picture position of view cell (k, m)'s top-left corner.
    static int cell_x(int k)
    {
        return 32 * k - cam_fine_x;
    }
    static int cell_y(int m)
    {
        return 32 * m - cam_fine_y;
    }
};

struct strip_pixel {
    int dx, dy;   // from the cell's top-left corner
    int test_art_colours::*colour;
};

struct cell_case {
    const char *what;
    int kind;
    std::vector<strip_pixel> pixels;
};

TEST_F(map_draw_test, each_kind_fills_its_cell_black_and_lays_its_strip_along_the_right_edge)
{
    const int black = makecol(0, 0, 0);
    const cell_case cases[] = {
        // Turned a quarter anticlockwise about its top-left corner placed 4
        // below the cell's corner: the strip's end row becomes its left end,
        // its left column the strip's lowest row.
        {"floor",
         tile_floor,
         {{0, 0, &test_art_colours::edge_end},
          {0, 3, &test_art_colours::edge_end},
          {10, 3, &test_art_colours::edge_inner},
          {10, 0, &test_art_colours::edge_rest},
          {31, 1, &test_art_colours::edge_rest},
          {31, 3, &test_art_colours::edge_inner}}},
        {"left wall",
         tile_wall_left,
         {{28, 0, &test_art_colours::edge_end},
          {28, 5, &test_art_colours::edge_inner},
          {31, 31, &test_art_colours::edge_rest}}},
        {"right wall",
         tile_wall_right,
         {{3, 0, &test_art_colours::edge_end},
          {3, 5, &test_art_colours::edge_inner},
          {0, 31, &test_art_colours::edge_rest}}},
        {"left corner",
         tile_corner_left,
         {{28, 0, &test_art_colours::corner_end},
          {28, 5, &test_art_colours::corner_inner},
          {31, 31, &test_art_colours::corner_rest}}},
        {"right corner",
         tile_corner_right,
         {{3, 0, &test_art_colours::corner_end},
          {3, 5, &test_art_colours::corner_inner},
          {0, 31, &test_art_colours::corner_rest}}},
        {"solid", tile_solid, {}},
    };
    for (const cell_case &c : cases) {
        SCOPED_TRACE(c.what);
        clear_to_color(back_buffer, backdrop);
        put(2, 3, c.kind);
        draw_tile_map(back_buffer);
        put(2, 3, tile_empty);

        const int x = cell_x(2), y = cell_y(3);
        for (const strip_pixel &p : c.pixels)
            EXPECT_EQ(getpixel(back_buffer, x + p.dx, y + p.dy), art.*p.colour)
                << p.dx << ", " << p.dy;
        // Whatever the strip leaves is black, and nothing spills out of the cell.
        EXPECT_EQ(count_colour(back_buffer, {x, y, x + 31, y + 31}, backdrop), 0);
        const int strip_area = c.pixels.empty() ? 0 : 4 * 32;
        EXPECT_EQ(count_colour(back_buffer, {x, y, x + 31, y + 31}, black), 32 * 32 - strip_area);
        EXPECT_EQ(count_colour(back_buffer, whole_picture, backdrop), 320 * 240 - 32 * 32);
    }
}

TEST_F(map_draw_test, empty_and_unknown_kinds_draw_nothing)
{
    put(1, 1, 4);
    put(2, 1, 7);
    put(3, 1, -1);
    put(4, 1, 499);
    draw_tile_map(back_buffer);
    EXPECT_EQ(count_colour(back_buffer, whole_picture, backdrop), 320 * 240);
}

TEST_F(map_draw_test, view_cell_5_5_is_the_players_cell_and_the_view_reaches_both_edges_at_fine_31)
{
    cam_fine_x = 31;
    cam_fine_y = 31;
    tile_map[cam_tile_x][cam_tile_y] = tile_solid;
    put(0, 0, tile_solid);
    put(10, 8, tile_solid);
    put(0, 5, tile_floor);
    draw_tile_map(back_buffer);

    const int black = makecol(0, 0, 0);
    // The player's cell starts 31 pixels left of and above his feet.
    EXPECT_EQ(getpixel(back_buffer, 129, 129), black);
    EXPECT_EQ(getpixel(back_buffer, 160, 160), black);
    EXPECT_EQ(getpixel(back_buffer, 128, 140), backdrop);
    EXPECT_EQ(getpixel(back_buffer, 161, 140), backdrop);
    // One pixel of the top-left view cell shows; the bottom-right one ends at the picture's edge.
    EXPECT_EQ(getpixel(back_buffer, 0, 0), black);
    EXPECT_EQ(getpixel(back_buffer, 1, 0), backdrop);
    EXPECT_EQ(getpixel(back_buffer, 0, 1), backdrop);
    EXPECT_EQ(count_colour(back_buffer, {289, 225, 319, 239}, black), 31 * 15);
    EXPECT_EQ(getpixel(back_buffer, 288, 230), backdrop);
    // The floor strip of a cell scrolled past the left edge ends at x 0.
    EXPECT_EQ(getpixel(back_buffer, 0, 129), art.edge_rest);
    EXPECT_EQ(getpixel(back_buffer, 0, 132), art.edge_inner);
    EXPECT_EQ(getpixel(back_buffer, 1, 129), backdrop);
}

TEST_F(map_draw_test, at_fine_0_the_last_column_and_row_lie_outside_the_picture)
{
    cam_fine_x = 0;
    cam_fine_y = 0;
    for (int m = 0; m <= 8; m++)
        put(10, m, tile_solid);
    for (int k = 0; k <= 10; k++)
        put(k, 8, tile_solid);
    draw_tile_map(back_buffer);
    EXPECT_EQ(count_colour(back_buffer, whole_picture, backdrop), 320 * 240);
}

TEST_F(map_draw_test, cells_beyond_the_maps_edge_read_as_empty)
{
    cam_tile_x = 0;
    cam_tile_y = 0;
    cam_fine_x = 0;
    cam_fine_y = 0;
    tile_map[0][0] = tile_solid;
    tile_map[4][4] = tile_solid;   // view cell (9, 9) would be below the picture
    draw_tile_map(back_buffer);
    EXPECT_EQ(count_colour(back_buffer, whole_picture, makecol(0, 0, 0)), 32 * 32);
    EXPECT_EQ(getpixel(back_buffer, 160, 160), makecol(0, 0, 0));
}

TEST_F(map_draw_test, f1_shows_the_red_grid_only_over_empty_cells)
{
    const int red = makecol(255, 100, 100);
    put(4, 5, tile_solid);
    put(5, 5, tile_floor);
    put(6, 5, tile_wall_right);

    draw_tile_map(back_buffer);
    EXPECT_FALSE(colour_in(back_buffer, whole_picture, red)) << "no grid without F1";

    hold(game_key_f1);
    draw_tile_map(back_buffer);
    for (int k = 4; k <= 6; k++)
        EXPECT_FALSE(
            colour_in(back_buffer, {cell_x(k), cell_y(5), cell_x(k) + 31, cell_y(5) + 31}, red))
            << k;
    // The empty cell above the player's: its whole outline and nothing inside.
    const int x = cell_x(5), y = cell_y(4);
    EXPECT_EQ(count_colour(back_buffer, {x, y, x + 31, y + 31}, red), 4 * 31);
    EXPECT_EQ(getpixel(back_buffer, x, y + 10), red);
    EXPECT_EQ(getpixel(back_buffer, x + 31, y + 10), red);
    EXPECT_EQ(getpixel(back_buffer, x + 10, y + 31), red);
    EXPECT_EQ(getpixel(back_buffer, x + 1, y + 1), backdrop);
    // Every view cell gets its outline: the partly shown first column too.
    EXPECT_EQ(getpixel(back_buffer, 24, 100), red);
    EXPECT_EQ(getpixel(back_buffer, 25, 100), red);
}

TEST_F(map_draw_test, the_floor_under_the_player_is_laid_again_over_the_cells_drawn_after_it)
{
    // A floor strip twice as thick as a cell's edge reaches up into the cell
    // above, which is drawn after it and covers it with black.
    BITMAP *thick = create_bitmap(8, 32);
    const int strip = makecol(0, 200, 248);
    clear_to_color(thick, strip);
    void *stored = images[image_edge_strip].dat;
    images[image_edge_strip].dat = thick;

    put(5, 5, tile_floor);
    put(5, 4, tile_solid);
    put(3, 5, tile_floor);
    put(3, 4, tile_solid);
    draw_tile_map(back_buffer);

    images[image_edge_strip].dat = stored;
    destroy_bitmap(thick);

    EXPECT_EQ(getpixel(back_buffer, cell_x(5) + 10, cell_y(5) - 2), strip) << "the player's cell";
    EXPECT_EQ(getpixel(back_buffer, cell_x(3) + 10, cell_y(5) - 2), makecol(0, 0, 0))
        << "another floor cell";
}

class particles_draw_test : public render_test {
protected:
    void SetUp() override
    {
        render_test::SetUp();
        // Unused discs out of sight.
        for (int i = 1; i <= particle_slots; i++) {
            particle_a_x[i] = particle_b_x[i] = -100;
            particle_a_y[i] = particle_b_y[i] = -100;
            particle_a_radius[i] = particle_b_radius[i] = 1;
        }
    }

    static void disc_a(int slot, float x, float y, float r)
    {
        particle_a_x[slot] = x;
        particle_a_y[slot] = y;
        particle_a_radius[slot] = r;
    }
    static void disc_b(int slot, float x, float y, float r)
    {
        particle_b_x[slot] = x;
        particle_b_y[slot] = y;
        particle_b_radius[slot] = r;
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
    const float *layers[2][3] = {{particle_a_x, particle_a_y, particle_a_radius},
                                 {particle_b_x, particle_b_y, particle_b_radius}};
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
    particle_a_x[1] = 100;
    particle_a_y[1] = 240;
    particle_a_radius[1] = 1;
    particle_a_speed[1] = 0.07f;
    particle_a_accel[1] = -0.000013f;
    particle_a_growth[1] = static_cast<float>((17 + 9) / 6000.0);
    float largest = 0;
    while (particle_a_y[1] <= 240) {
        largest = std::max(largest, particle_a_radius[1]);
        update_particles();
    }
    return largest;
}

TEST_F(particles_draw_test, a_disc_and_its_outline_are_the_librarys_for_every_radius_and_colour)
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
            for (int outline = 0; outline < 2; outline++) {
                clear_to_color(drawn, backdrop);
                clear_to_color(expected, backdrop);
                if (outline) {
                    outline_disc(drawn, at.x, at.y, radius, colour);
                    circle(expected, at.x, at.y, radius, colour);
                } else {
                    fill_disc(drawn, at.x, at.y, radius, colour);
                    circlefill(expected, at.x, at.y, radius, colour);
                }
                for (int y = 0; y < h; y++)
                    ASSERT_EQ(std::memcmp(drawn->line[y], expected->line[y], 2 * w), 0)
                        << (outline ? "outline" : "fill") << " of radius " << radius << " at ("
                        << at.x << ", " << at.y << "), colour " << colour << ": row " << y;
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

// SPDX-License-Identifier: MIT
// test_render_hud.cpp: health, armour and score, the clock's formats, the rounds and icons, F1 and the crosshair.
#include "support/render_test.h"

#include <string>

#include "game/render/hud_draw.h"
#include "game/world/state.h"

namespace {

// Fixture for the HUD tests. A test sets the world's globals, calls draw_hud on the back buffer
// and reads pixels back, so what it finds depends on the globals and on whatever the buffer
// already held. Tests that loop over cases therefore clear the buffer to the backdrop before each
// draw.
class hud_draw_test : public render_test {
protected:
    void SetUp() override
    {
        render_test::SetUp();
        white = makecol(255, 255, 255);
        light_red = makecol(255, 120, 120);
        light_blue = makecol(120, 120, 255);
        grey = makecol(120, 120, 120);
        light_green = makecol(120, 255, 120);
        crosshair = makecol(100, 255, 100);
        // Keeps the crosshair, which reaches two pixels each way, in rows 118 to 122, away from
        // the text at the top and the icons at the bottom.
        point_at(200, 120);
    }

    int white, light_red, light_blue, grey, light_green, crosshair;

    // The eight pixel rows of the clock across the full width, so a check on it also catches clock
    // text drawn at a wrong x.
    static constexpr area clock_row = {0, 15, 319, 22};
};

TEST_F(hud_draw_test, health_and_armour_are_truncated_with_a_white_edge_on_their_outer_side)
{
    const struct {
        float health, armour;
        const char *health_text, *armour_text;
    } cases[] = {
        {100.0f, 10.0f, "H:100", "10:S"}, {87.9f, 25.6f, "H:87", "25:S"},
        {-3.7f, 0.0f, "H:-3", "0:S"},     {0.9f, -0.9f, "H:0", "0:S"},
        {-0.9f, -12.5f, "H:0", "-12:S"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.health_text);
        clear_to_color(back_buffer, backdrop);
        world.health = c.health;
        world.armour = c.armour;
        draw_hud(back_buffer, held_command());
        const area left_half = {0, 5, 120, 12}, right_half = {200, 5, 319, 12};
        EXPECT_TRUE(shows_text(back_buffer, left_half, light_red, c.health_text, 5, 5));
        EXPECT_TRUE(shows_text(back_buffer, left_half, white, c.health_text, 4, 5, light_red));
        EXPECT_TRUE(shows_text(back_buffer, right_half, light_blue, c.armour_text,
                               right_aligned_left(c.armour_text, 313), 5));
        EXPECT_TRUE(shows_text(back_buffer, right_half, white, c.armour_text,
                               right_aligned_left(c.armour_text, 314), 5, light_blue));
    }
}

TEST_F(hud_draw_test, the_score_is_centred_on_the_top_row)
{
    world.score = 1230;
    draw_hud(back_buffer, held_command());
    EXPECT_TRUE(shows_text(back_buffer, {100, 5, 220, 12}, light_blue, "1230",
                           centred_left("1230", 160), 5));
}

TEST_F(hud_draw_test, the_clock_pads_each_small_field_with_a_zero_and_shows_hundredths)
{
    const struct {
        int minutes, seconds, millis;
        const char *shows;
    } cases[] = {
        {10, 20, 150, "10:20:15"}, {10, 20, 0, "10:20:00"},  {10, 5, 1000, "10:05:100"},
        {11, 0, 99, "11:00:09"},   {2, 29, 999, "02:29:99"}, {9, 10, 57, "09:10:05"},
        {0, 9, 100, "00:09:10"},   {0, 0, 0, "00:00:00"},    {2, 29, 1000, "02:29:100"},
        {1, 5, 57, "01:05:05"},    {9, 59, 999, "09:59:99"}, {10, 10, 100, "10:10:10"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shows);
        clear_to_color(back_buffer, backdrop);
        world.clock_minutes = c.minutes;
        world.clock_seconds = c.seconds;
        world.clock_millis = c.millis;
        draw_hud(back_buffer, held_command());
        const int left = centred_left(c.shows, 160);
        EXPECT_TRUE(shows_text(back_buffer, clock_row, light_red, c.shows, left, 15));
        EXPECT_TRUE(shows_text(back_buffer, clock_row, grey, c.shows, left + 1, 15, light_red));
    }
}

TEST_F(hud_draw_test, a_level_without_time_limit_shows_dashes_with_no_shadow)
{
    world.no_time_limit = 1;
    world.clock_minutes = 2;
    world.clock_seconds = 30;
    draw_hud(back_buffer, held_command());
    EXPECT_TRUE(shows_text(back_buffer, clock_row, light_red, "--:--:--",
                           centred_left("--:--:--", 160), 15));
    EXPECT_FALSE(colour_in(back_buffer, clock_row, grey));
}

TEST_F(hud_draw_test, rounds_stand_3_pixels_apart_inwards_of_the_pistol_icons_which_cover_them)
{
    const area round_row = {0, 224, 319, 224};   // below the pistol icons
    const struct {
        int rounds, first_left, last_left, first_right, last_right;
    } cases[] = {{12, 13, 46, 271, 304}, {13, 13, 49, 268, 304}, {1, 13, 13, 304, 304}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rounds);
        clear_to_color(back_buffer, backdrop);
        world.left_gun_ammo = c.rounds;
        world.right_gun_ammo = c.rounds;
        draw_hud(back_buffer, held_command());
        EXPECT_EQ(count_colour(back_buffer, round_row, art.round_left), 2 * c.rounds);
        for (int x = c.first_left; x <= c.last_left; x += 3)
            EXPECT_EQ(getpixel(back_buffer, x, 224), art.round_left) << x;
        for (int x = c.first_right; x <= c.last_right; x += 3)
            EXPECT_EQ(getpixel(back_buffer, x, 224), art.round_left) << x;
    }
    // With 13 the right group reaches under the pistol icon at x 270.
    EXPECT_EQ(getpixel(back_buffer, 304, 224), art.round_left);
    world.left_gun_ammo = world.right_gun_ammo = 13;
    draw_hud(back_buffer, held_command());
    EXPECT_EQ(getpixel(back_buffer, 271, 221), art.pistol_rest);
    EXPECT_EQ(getpixel(back_buffer, 268, 221), art.round_left);
    EXPECT_EQ(getpixel(back_buffer, 13, 221), art.pistol_rest);
    EXPECT_EQ(getpixel(back_buffer, 13, 224), art.round_left);
}

TEST_F(hud_draw_test, with_no_rounds_a_side_shows_only_its_pistol_icon_mirrored_on_the_left)
{
    for (int rounds : {0, -1}) {
        clear_to_color(back_buffer, backdrop);
        world.left_gun_ammo = rounds;
        world.right_gun_ammo = rounds;
        draw_hud(back_buffer, held_command());
        EXPECT_FALSE(colour_in(back_buffer, whole_picture, art.round_left)) << rounds;
        EXPECT_FALSE(colour_in(back_buffer, whole_picture, art.round_right)) << rounds;
    }
    // Right icon as stored at (270, 220), left icon mirrored at (10, 220).
    EXPECT_EQ(count_colour(back_buffer, {270, 220, 270, 222}, art.pistol_left), 3);
    EXPECT_EQ(count_colour(back_buffer, {271, 220, 275, 222}, art.pistol_rest), 15);
    EXPECT_EQ(count_colour(back_buffer, {15, 220, 15, 222}, art.pistol_left), 3);
    EXPECT_EQ(count_colour(back_buffer, {10, 220, 14, 222}, art.pistol_rest), 15);
    EXPECT_EQ(count_colour(back_buffer, whole_picture, art.pistol_left), 6);
}

TEST_F(hud_draw_test, f1_shows_the_camera_cell_and_its_fine_offset)
{
    world.cam_tile_x = 25;
    world.cam_tile_y = 45;
    world.cam_fine_x = 7;
    world.cam_fine_y = 31;
    draw_hud(back_buffer, held_command());
    EXPECT_FALSE(colour_in(back_buffer, whole_picture, light_green));

    hold(game_key_f1);
    draw_hud(back_buffer, held_command());
    EXPECT_TRUE(shows_text(back_buffer, {0, 25, 319, 32}, light_green, "X:25 Y:45", 5, 25));
    EXPECT_TRUE(shows_text(back_buffer, {0, 35, 319, 42}, light_green, "X:7 Y:31", 5, 35));
    EXPECT_FALSE(colour_in(back_buffer, {0, 25, 319, 42}, grey)) << "the readout has no shadow";
}

TEST_F(hud_draw_test, the_crosshair_is_five_pixels_over_everything_else_and_clipped_at_the_edges)
{
    const struct {
        int x, y, shown;
    } cases[] = {{200, 120, 5}, {272, 221, 5}, {0, 0, 3}, {319, 239, 3}, {2, 237, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        clear_to_color(back_buffer, backdrop);
        point_at(c.x, c.y);
        world.left_gun_ammo = world.right_gun_ammo = 12;
        draw_hud(back_buffer, held_command());
        EXPECT_EQ(count_colour(back_buffer, whole_picture, crosshair), c.shown);
        EXPECT_EQ(getpixel(back_buffer, c.x, c.y), crosshair);
        if (c.x + 2 < 320) {
            EXPECT_EQ(getpixel(back_buffer, c.x + 2, c.y), crosshair);
        }
        if (c.y >= 2) {
            EXPECT_EQ(getpixel(back_buffer, c.x, c.y - 2), crosshair);
        }
        EXPECT_NE(getpixel(back_buffer, c.x + 1, c.y), crosshair);
    }
}

}   // namespace

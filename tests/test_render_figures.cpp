// SPDX-License-Identifier: MIT
// test_render_figures.cpp: the player's arms, legs and body, and the enemies facing him.
#include "support/render_test.h"

#include <cmath>

#include "game/render/figures_draw.h"
#include "game/world/state.h"

namespace {

class figures_draw_test : public render_test {
protected:
    void SetUp() override
    {
        render_test::SetUp();
        // The camera point as the latest move left it: the feet at (160, 160).
        world.player_x = 800.4f;
        world.player_y = 1600.6f;
        world.cam_x = 640;
        world.cam_y = 1440;
        world.player_walk_factor = 1.0f;
    }

    // Where the middle of an arm's two tip pixels, and its pixel (1, 2),
    // land when the arm is turned by a 256ths of a turn with the corner of
    // its pixel (1, 2) at (px, py).  Mirroring top to bottom keeps row 2 of
    // the 5-row test arm in place.
    static void arm_point(int px, int py, int a, double along, double *x, double *y)
    {
        const double t = a * 2 * M_PI / 256;
        *x = px + along * std::cos(t) - 0.5 * std::sin(t) - 0.5;
        *y = py + along * std::sin(t) + 0.5 * std::cos(t) - 0.5;
    }

    // The arm drawn in the colour lies at (px, py) turned by a.
    ::testing::AssertionResult arm_lies(int tip, int px, int py, int a)
    {
        double x, y, want_x, want_y;
        if (!centre_of(back_buffer, whole_picture, tip, &x, &y))
            return ::testing::AssertionFailure() << "no tip drawn";
        arm_point(px, py, a, 28, &want_x, &want_y);
        if (std::fabs(x - want_x) > 1.0 || std::fabs(y - want_y) > 1.0)
            return ::testing::AssertionFailure()
                   << "tip at (" << x << ", " << y << "), wanted about (" << want_x << ", "
                   << want_y << ")";
        arm_point(px, py, a, 1, &want_x, &want_y);
        const int mx = static_cast<int>(std::lround(want_x)),
                  my = static_cast<int>(std::lround(want_y));
        if (!colour_in(back_buffer, {mx - 1, my - 1, mx + 1, my + 1}, art.arm_marker))
            return ::testing::AssertionFailure()
                   << "no pivot pixel near (" << mx << ", " << my << ")";
        return ::testing::AssertionSuccess();
    }
};

TEST_F(figures_draw_test,
       each_arm_turns_about_its_pivot_and_the_recoiling_one_kicks_7_units_upwards)
{
    // Facing right the left-button pistol is the back arm; facing left the
    // figure has turned round and it is the front arm.
    const struct {
        const char *what;
        uint8_t facing, left_recoil, right_recoil;
        double aim;
        int recoil_x, recoil_y, recoil_a;   // the kicked arm (entry 3)
        int still_x, still_y, still_a;      // the other arm (entry 6)
    } cases[] = {
        {"right, left pistol fired", 1, 1, 0, 300.6, 161, 141, 293, 159, 142, 300},
        {"right, right pistol fired", 1, 0, 1, 300.6, 159, 142, 293, 161, 141, 300},
        {"left, left pistol fired", 0, 1, 0, 360.3, 161, 142, 367, 159, 141, 360},
        {"left, right pistol fired", 0, 0, 1, 360.3, 159, 141, 367, 161, 142, 360},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clear_to_color(back_buffer, backdrop);
        world.facing_right = c.facing;
        world.left_gun_recoil = c.left_recoil;
        world.right_gun_recoil = c.right_recoil;
        world.aim_angle = c.aim;
        draw_player(back_buffer);
        EXPECT_TRUE(arm_lies(art.recoil_tip, c.recoil_x, c.recoil_y, c.recoil_a));
        EXPECT_TRUE(arm_lies(art.arm_tip, c.still_x, c.still_y, c.still_a));
        EXPECT_FALSE(colour_in(back_buffer, whole_picture, makecol(0, 0, 0)));
    }
}

TEST_F(figures_draw_test, without_recoil_both_arms_follow_the_truncated_aim)
{
    world.facing_right = 1;
    world.aim_angle = 347.9;   // 91 units past the right: down and a little back
    draw_player(back_buffer);
    EXPECT_FALSE(colour_in(back_buffer, whole_picture, art.recoil_tip));
    double x, y, want_x, want_y;
    ASSERT_TRUE(centre_of(back_buffer, whole_picture, art.arm_tip, &x, &y));
    // Both tips together: halfway between the two arms' tips.
    double back_x, back_y;
    arm_point(161, 141, 347, 28, &back_x, &back_y);
    arm_point(159, 142, 347, 28, &want_x, &want_y);
    EXPECT_NEAR(x, (back_x + want_x) / 2, 1.0);
    EXPECT_NEAR(y, (back_y + want_y) / 2, 1.0);
}

TEST_F(figures_draw_test, facing_left_the_arms_are_mirrored_top_to_bottom_so_the_fin_stays_on_top)
{
    const struct {
        uint8_t facing;
        double aim;   // pointing straight ahead
    } cases[] = {{1, 256.0}, {0, 384.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.facing ? "facing right" : "facing left");
        clear_to_color(back_buffer, backdrop);
        world.facing_right = c.facing;
        world.aim_angle = c.aim;
        draw_player(back_buffer);
        ASSERT_TRUE(colour_in(back_buffer, whole_picture, art.arm_fin));
        EXPECT_FALSE(colour_in(back_buffer, {0, 141, 319, 239}, art.arm_fin));
    }
}

TEST_F(figures_draw_test, the_back_arm_lies_under_the_legs_and_the_front_arm_over_them)
{
    world.facing_right = 1;
    world.left_gun_recoil = 1;   // the back arm in entry 3's colours
    world.aim_angle = 320.0;     // straight down
    draw_player(back_buffer);
    const area legs = {155, 147, 162, 152};
    EXPECT_EQ(count_colour(back_buffer, legs, art.recoil_shaft), 0);
    EXPECT_GT(count_colour(back_buffer, {155, 153, 170, 165}, art.recoil_shaft), 0);
    EXPECT_EQ(count_colour(back_buffer, legs, art.arm_shaft), 6);
    EXPECT_EQ(count_colour(back_buffer, legs, art.legs[6]), 7 * 6 - 6);
}

TEST_F(figures_draw_test, legs_and_body_stand_at_their_offsets_and_are_mirrored_facing_left)
{
    // The picture x of each sprite's left column, where it shows after any mirroring.
    const struct {
        const char *what;
        uint8_t facing;
        float factor, frame;
        int legs_entry, legs_edge_x, body_edge_x;
    } cases[] = {
        {"standing, right", 1, 1.0f, 3, 13, 155, 156},
        {"standing, left", 0, 1.0f, 3, 13, 162, 160},
        {"walking right, frame 0", 1, 2.0f, 0, 7, 154, 156},
        {"walking right, frame 1", 1, 2.0f, 1, 8, 154, 156},
        {"walking right, frame 2", 1, 2.0f, 2, 9, 154, 156},
        {"walking right, frame 3", 1, 2.0f, 3, 10, 154, 156},
        {"walking right, frame 4", 1, 2.0f, 4, 11, 154, 156},
        {"walking right, frame 5", 1, 2.0f, 5, 12, 154, 156},
        {"walking left, frame 0", 0, 2.0f, 0, 12, 161, 160},
        {"walking left, frame 1", 0, 2.0f, 1, 11, 162, 160},
        {"walking left, frame 2", 0, 2.0f, 2, 10, 163, 160},
        {"walking left, frame 3", 0, 2.0f, 3, 9, 164, 160},
        {"walking left, frame 4", 0, 2.0f, 4, 8, 164, 160},
        {"walking left, frame 5", 0, 2.0f, 5, 7, 163, 160},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        clear_to_color(back_buffer, backdrop);
        world.facing_right = c.facing;
        world.player_walk_factor = c.factor;
        world.walk_frame = c.frame;
        world.aim_angle = 196.0;   // arms straight up, clear of the legs and body
        draw_player(back_buffer);

        const area legs_rows = {140, 147, 180, 152};
        EXPECT_EQ(
            count_colour(back_buffer, {c.legs_edge_x, 147, c.legs_edge_x, 152}, art.legs_left), 6);
        EXPECT_EQ(count_colour(back_buffer, legs_rows, art.legs_left), 6);
        EXPECT_EQ(count_colour(back_buffer, legs_rows, art.legs[c.legs_entry - 7]), 7 * 6);
        EXPECT_EQ(
            count_colour(back_buffer, {c.body_edge_x, 133, c.body_edge_x, 136}, art.body_left), 4);
        EXPECT_EQ(count_colour(back_buffer, {140, 133, 180, 136}, art.body_left), 4);
        EXPECT_EQ(count_colour(back_buffer, {157, 133, 159, 136}, art.body_rest), 12);
    }
}

TEST_F(figures_draw_test,
       legs_are_left_out_for_a_walk_factor_or_frame_the_player_update_never_makes)
{
    const struct {
        float factor, frame;
    } cases[] = {{1.5f, 0.0f}, {2.0f, 2.5f}, {2.0f, 6.0f}, {2.0f, -1.0f}};
    for (const auto &c : cases) {
        clear_to_color(back_buffer, backdrop);
        world.player_walk_factor = c.factor;
        world.walk_frame = c.frame;
        draw_player(back_buffer);
        EXPECT_FALSE(colour_in(back_buffer, whole_picture, art.legs_left))
            << c.factor << ", " << c.frame;
        EXPECT_TRUE(colour_in(back_buffer, whole_picture, art.body_left));
    }
}

class enemies_draw_test : public render_test {
protected:
    void SetUp() override
    {
        render_test::SetUp();
        world.player_x = 900.5f;
        world.player_y = 1600.0f;
        // The latest move crossed a pixel: the camera cell is from before it.
        world.cam_tile_x = 23;
        world.cam_fine_x = 4;
        world.cam_x = 741;
        world.cam_tile_y = 45;
        world.cam_fine_y = 0;
        world.cam_y = 1440;
        world.enemy_count = 5;
        for (int i = 1; i <= 6; i++) {
            world.enemy_alive[i] = 1;
            world.enemy_x[i] = 2000;   // far to the right, out of the picture
            world.enemy_y[i] = 1600;
        }
    }

    static void place(int slot, float x, float y)
    {
        world.enemy_x[slot] = x;
        world.enemy_y[slot] = y;
    }
};

TEST_F(enemies_draw_test, an_enemy_faces_the_player_from_its_place_under_the_camera_cell)
{
    place(1, 950.25f, 1600.0f);   // player on its left: drawn as stored at (208, 154)
    place(2, 850.75f, 1580.5f);   // player on its right: mirrored at (108, 134)
    draw_enemies(back_buffer);

    EXPECT_EQ(count_colour(back_buffer, {208, 154, 208, 160}, art.enemy_left), 7);
    EXPECT_EQ(count_colour(back_buffer, {209, 154, 212, 160}, art.enemy_rest), 28);
    EXPECT_EQ(count_colour(back_buffer, {112, 134, 112, 140}, art.enemy_left), 7);
    EXPECT_EQ(count_colour(back_buffer, {108, 134, 111, 140}, art.enemy_rest), 28);
    EXPECT_EQ(count_colour(back_buffer, whole_picture, art.enemy_left), 14);
}

TEST_F(enemies_draw_test, an_enemy_at_the_players_x_a_dead_one_and_one_past_the_count_are_not_drawn)
{
    place(1, 900.5f, 1500.0f);
    place(2, 950.0f, 1550.0f);
    world.enemy_alive[2] = 0;
    place(6, 850.0f, 1550.0f);
    draw_enemies(back_buffer);
    EXPECT_EQ(count_colour(back_buffer, whole_picture, backdrop), 320 * 240);
}

TEST_F(enemies_draw_test, lower_slots_are_drawn_over_higher_ones)
{
    place(1, 950.25f, 1600.0f);   // at x 208
    place(5, 951.25f, 1600.0f);   // at x 209, its left column under slot 1
    draw_enemies(back_buffer);
    EXPECT_EQ(count_colour(back_buffer, {208, 154, 208, 160}, art.enemy_left), 7);
    EXPECT_EQ(count_colour(back_buffer, {209, 154, 212, 160}, art.enemy_rest), 28);
    EXPECT_EQ(count_colour(back_buffer, {213, 154, 213, 160}, art.enemy_rest), 7);
}

}   // namespace

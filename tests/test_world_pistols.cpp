// SPDX-License-Identifier: MIT
// test_world_pistols.cpp: one shot per press, the 100-tick period, reloads, both buttons and the aim.
#include "support/world_play.h"

#include "game/world/pistols.h"
#include "game/world/state.h"

namespace {

class pistols_test : public world_test {
protected:
    // Playing level 0 with the pointer far from its enemy.
    void SetUp() override
    {
        world_test::SetUp();
        enter_level(0);
    }

    // Presses a button for one tick; the next tick finds it released.
    static void click(int button)
    {
        buttons(button);
        play(1);
        buttons(0);
    }
};

TEST_F(pistols_test, a_held_button_fires_once_and_the_shot_lasts_one_play_tick)
{
    struct {
        int button;
        int32_t *ammo, *other;
        uint8_t *recoil;
    } cases[] = {{1, &world.left_gun_ammo, &world.right_gun_ammo, &world.left_gun_recoil},
                 {2, &world.right_gun_ammo, &world.left_gun_ammo, &world.right_gun_recoil}};
    for (auto c : cases) {
        SCOPED_TRACE(c.button);
        enter_level(0);
        buttons(c.button);
        play(1);
        EXPECT_EQ(world.shot_fired, 1);
        EXPECT_EQ(*c.recoil, 1);
        EXPECT_EQ(*c.ammo, 11);
        play(1);
        EXPECT_EQ(world.shot_fired, 0);
        play(500);
        EXPECT_EQ(*c.ammo, 11);
        EXPECT_EQ(*c.other, 12);
        buttons(0);
        play(1);
    }
}

TEST_F(pistols_test, a_pistol_fires_again_only_from_the_100th_tick_after_its_shot)
{
    struct {
        int delay;   // ticks from the shot to the next press
        bool fires;
    } cases[] = {{99, false}, {100, true}, {150, true}};
    for (auto c : cases) {
        SCOPED_TRACE(c.delay);
        enter_level(0);
        click(1);
        play(c.delay - 1);
        EXPECT_EQ(world.left_gun_recoil, c.delay <= 100 ? 1 : 0);
        EXPECT_EQ(world.left_gun_cooldown, c.delay <= 100 ? c.delay - 1 : 0);
        buttons(1);
        play(1);
        EXPECT_EQ(world.shot_fired, c.fires ? 1 : 0);
        EXPECT_EQ(world.left_gun_ammo, c.fires ? 10 : 11);
        // A press made too early is lost: holding on does not fire later.
        play(300);
        EXPECT_EQ(world.left_gun_ammo, c.fires ? 10 : 11);
        buttons(0);
        play(1);
    }
}

TEST_F(pistols_test, r_then_a_press_reloads_that_pistol_and_fires_it_if_it_is_ready)
{
    struct {
        int button;
        int rounds_before;
        bool in_recoil;
        int rounds_after;
        uint8_t shot;
    } cases[] = {
        {1, 12, false, 12, 1}, {2, 5, false, 12, 1}, {1, 0, false, 12, 1},
        {1, 3, true, 13, 0},   {2, 0, true, 13, 0},
    };
    for (auto c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button << ", " << c.rounds_before);
        enter_level(0);
        int32_t &ammo = c.button == 1 ? world.left_gun_ammo : world.right_gun_ammo;
        ammo = c.rounds_before;
        (c.button == 1 ? world.left_gun_recoil : world.right_gun_recoil) = c.in_recoil ? 1 : 0;
        hold(game_key_r);
        play(1);
        hold(game_key_r, false);
        play(20);
        EXPECT_EQ(world.reload_requested, 1);
        EXPECT_EQ(ammo, c.rounds_before);
        buttons(c.button);
        play(1);
        EXPECT_EQ(world.reload_requested, 0);
        EXPECT_EQ(ammo, c.rounds_after);
        EXPECT_EQ(world.shot_fired, c.shot);
        buttons(0);
        play(1);
        if (c.in_recoil)
            (c.button == 1 ? world.left_gun_recoil : world.right_gun_recoil) = 0;
    }
}

TEST_F(pistols_test, r_while_the_button_is_already_held_reloads_without_a_shot)
{
    buttons(1);
    play(1);
    play(200);   // the recoil is over, the button still held
    EXPECT_EQ(world.left_gun_ammo, 11);
    hold(game_key_r);
    play(1);
    EXPECT_EQ(world.left_gun_ammo, 13);
    EXPECT_EQ(world.shot_fired, 0);
    // R and the button held together reload on every tick.
    play(300);
    EXPECT_EQ(world.left_gun_ammo, 13);
}

TEST_F(pistols_test, with_no_rounds_a_press_does_nothing)
{
    world.left_gun_ammo = 0;
    click(1);
    EXPECT_EQ(world.left_gun_ammo, 0);
    EXPECT_EQ(world.left_gun_recoil, 0);
    play(1);
    EXPECT_EQ(world.shot_fired, 0);
}

TEST_F(pistols_test, both_buttons_neither_fire_nor_reload_and_letting_go_of_one_fires_the_other)
{
    hold(game_key_r);
    buttons(3);
    play(50);
    hold(game_key_r, false);
    EXPECT_EQ(world.left_gun_ammo, 12);
    EXPECT_EQ(world.right_gun_ammo, 12);
    EXPECT_EQ(world.reload_requested, 1);
    EXPECT_EQ(world.shot_fired, 0);

    enter_level(0);   // rounds to 12, reload request cleared
    buttons(1);
    play(1);
    EXPECT_EQ(world.left_gun_ammo, 11);
    buttons(3);
    play(200);
    buttons(2);   // right_button_down is 0 after the ticks with both held
    play(1);
    EXPECT_EQ(world.shot_fired, 1);
    EXPECT_EQ(world.right_gun_ammo, 11);
    EXPECT_EQ(world.left_gun_ammo, 11);
}

TEST_F(pistols_test, the_briefing_and_the_cleared_level_freeze_the_pistols)
{
    click(1);
    play(10);
    const int32_t cooldown = world.left_gun_cooldown;
    begin_level(1);   // its briefing: nothing of the pistols runs
    buttons(2);
    play(300);
    EXPECT_EQ(world.left_gun_cooldown, cooldown);
    EXPECT_EQ(world.right_gun_ammo, 12);
    EXPECT_EQ(world.left_gun_recoil, 1);
}

TEST_F(pistols_test, the_aim_angle_follows_the_pointer_around_the_arms_pivot)
{
    // Player at (800, 1598), camera point (640, 1438): the pivot is at
    // picture point (160, 141).
    struct {
        int mouse_x, mouse_y;
        double angle;
    } cases[] = {
        {160, 141, 260.0},   // on the pivot: atan2(0, 0) is 0
        {300, 141, 260.0},   // straight right
        {160, 0, 196.5},     // straight up
        {160, 239, 323.5},   // straight down
        {0, 141, 387.0},     // straight left, dy 0
        {0, 140, 133.253},   // left and one pixel up: the other end of the range
        {301, 0, 228.25},    // up and right, 45 degrees
    };
    begin_level(0);
    world.player_x = 800;
    world.player_y = 1598;
    world.cam_x = 640;
    world.cam_y = 1438;
    for (auto c : cases) {
        point_at(c.mouse_x, c.mouse_y);
        update_aim(held_command());
        EXPECT_NEAR(world.aim_angle, c.angle, 0.001) << c.mouse_x << ", " << c.mouse_y;
    }
}

TEST_F(pistols_test, the_aim_uses_the_integer_camera_and_runs_during_the_briefing)
{
    begin_level(0);
    world.player_x = 800.5f;
    world.player_y = 1598;
    world.cam_x = 640;
    world.cam_y = 1438;
    point_at(160, 141);   // half a pixel left of the pivot
    play(1);
    EXPECT_EQ(world.briefing_active, 1);
    EXPECT_NEAR(world.aim_angle, 387.0, 0.001);
}

}   // namespace

// SPDX-License-Identifier: MIT
// test_command_builder.cpp: the devices' reports into the tick's command: the keys by their bindings, ESC; a pad asleep until a press, the south button's screen, the sticks, the pointer, Back.
#include "game/command_builder.h"

#include <allegro.h>

#include "game/base/flags.h"
#include "support/headless.h"

namespace {

enum { south = 0, west = 2, north = 3, left_bumper = 4, right_bumper = 5, back = 6, start = 7 };
enum { left_x = 0, left_y = 1, left_trigger = 2, right_x = 3, right_y = 4, right_trigger = 5 };
enum { dpad_x = 6, dpad_y = 7 };
const int8_t trigger_rest = -127;

// The devices reported tick by tick as the edge reports them: one pad, found
// as the test begins, and the mouse resting at (mouse_x, mouse_y).
class command_builder_test : public headless_test {
protected:
    void SetUp() override
    {
        headless_test::SetUp();
        reading.present = 1;
        reading.axes[left_trigger] = reading.axes[right_trigger] = trigger_rest;
        find_pad();
    }

    // The pad found anew with the reading as it stands: one tick whose reading says so.
    void find_pad()
    {
        found = true;
        tick();
    }

    // Runs ticks with the reading as it stands; returns the last tick's command.
    tick_command tick(int ticks = 1, bool mouse_moved = false)
    {
        tick_command c;
        for (int i = 0; i < ticks; i++) {
            device_report devices = keyboard;
            devices.mouse.x = int16_t(mouse_x);
            devices.mouse.y = int16_t(mouse_y);
            devices.mouse.moved = mouse_moved && i == 0 ? 1 : 0;
            devices.pads[0] = reading;
            devices.pads[0].found_anew = found ? 1 : 0;
            devices.at_ms = now_ms;
            c = build_tick_command(devices, screen);
            found = false;
            now_ms++;
        }
        return c;
    }
    // Whether the devices as they are ask for the end, looked at at ms.
    bool asks_quit_at(long long ms) const
    {
        device_report devices = keyboard;
        devices.pads[0] = reading;
        devices.at_ms = ms;
        return devices_ask_quit(devices);
    }
    void hold_button(int b, bool down = true)
    {
        reading.buttons = down ? reading.buttons | 1u << b : reading.buttons & ~(1u << b);
    }
    // A press and its release, one tick each: the pad is awake after it.
    void tap(int b)
    {
        hold_button(b);
        tick();
        hold_button(b, false);
        tick();
    }

    device_report keyboard;   // its keys; the mouse and the pad are set each tick
    pad_report reading;
    bool found = false;
    int32_t screen = screen_game;
    long long now_ms = 5000;
    int mouse_x = 100, mouse_y = 100;
};

tick_command mouse_only(int x, int y)
{
    tick_command c;
    c.pointer_x = int16_t(x);
    c.pointer_y = int16_t(y);
    return c;
}

TEST_F(command_builder_test, the_keys_hold_the_game_keys_of_their_bindings_and_esc_asks_the_end)
{
    keyboard.keys[KEY_SPACE] = keyboard.keys[KEY_F1] = 1;
    EXPECT_EQ(tick().keys, 1u << game_key_space | 1u << game_key_f1);
    // [keys] moved the jump to LSHIFT: SPACE is no game key any more.
    key_controls.scancodes[game_key_space] = KEY_LSHIFT;
    EXPECT_EQ(tick().keys, 1u << game_key_f1);
    keyboard.keys[KEY_LSHIFT] = 1;
    EXPECT_EQ(tick().keys, 1u << game_key_space | 1u << game_key_f1);
    EXPECT_FALSE(asks_quit_at(now_ms));
    keyboard.keys[KEY_ESC] = 1;
    EXPECT_TRUE(asks_quit_at(now_ms));
    EXPECT_EQ(tick().keys, 1u << game_key_space | 1u << game_key_f1) << "ESC is no game key";
}

TEST_F(command_builder_test, a_drifting_pad_does_nothing_until_a_button_goes_down)
{
    // Sticks, D-pad and a trigger all pushed, and a button held since the pad was found.
    reading.axes[left_x] = 127;
    reading.axes[left_y] = 127;
    reading.axes[right_x] = 127;
    reading.axes[dpad_x] = -127;
    reading.axes[right_trigger] = 127;
    hold_button(south);
    find_pad();
    EXPECT_EQ(tick(3000), mouse_only(100, 100));

    // The first press, of a button that does nothing itself, wakes it.
    hold_button(10);
    const tick_command c = tick();
    EXPECT_TRUE(c.keys & (1u << game_key_d));
    EXPECT_TRUE(c.keys & (1u << game_key_down));
    EXPECT_TRUE(c.keys & (1u << game_key_a));
    EXPECT_EQ(c.buttons, 2);
    EXPECT_GT(tick(100).pointer_x, 100);
    // The south button held from before is no press of this screen's.
    EXPECT_FALSE(c.keys & (1u << game_key_space));
}

TEST_F(command_builder_test, the_south_button_counts_on_the_screen_its_press_began_on)
{
    struct {
        int32_t began, now;
        int key;   // the game key it holds, or -1
    } cases[] = {
        {screen_intro, screen_intro, game_key_space}, {screen_intro, screen_menu, -1},
        {screen_menu, screen_menu, game_key_enter},   {screen_menu, screen_game, -1},
        {screen_game, screen_game, game_key_space},
    };
    for (const auto &c : cases) {
        reading = pad_report();
        reading.present = 1;
        find_pad();
        screen = c.began;
        hold_button(south);
        const tick_command first = tick();
        screen = c.now;
        const tick_command later = tick(50);
        EXPECT_EQ(later.keys, c.key < 0 ? 0u : 1u << c.key) << c.began << " to " << c.now;
        if (c.began == c.now) {
            EXPECT_EQ(first.keys, later.keys) << "the waking press counts at once, on " << c.began;
        }
    }
}

TEST_F(command_builder_test, buttons_and_axes_hold_their_keys_and_pistols)
{
    tap(10);
    struct {
        int button, axis, value;   // -1 for none
        uint16_t keys;
        uint8_t buttons;
    } cases[] = {
        {start, -1, 0, 1u << game_key_enter, 0},
        {west, -1, 0, 1u << game_key_r, 0},
        {north, -1, 0, 1u << game_key_m, 0},
        {left_bumper, -1, 0, 0, 1},
        {right_bumper, -1, 0, 0, 2},
        {-1, left_trigger, 127, 0, 1},
        {-1, right_trigger, 127, 0, 2},
        {-1, dpad_y, -127, 1u << game_key_up, 0},
        {-1, dpad_y, 127, 1u << game_key_down, 0},
        {-1, left_x, -127, 1u << game_key_a, 0},
        {-1, dpad_x, 127, 1u << game_key_d, 0},
    };
    for (const auto &c : cases) {
        pad_report rest;
        rest.present = 1;
        rest.axes[left_trigger] = rest.axes[right_trigger] = trigger_rest;
        reading = rest;
        tick(5);
        if (c.button >= 0)
            hold_button(c.button);
        if (c.axis >= 0)
            reading.axes[c.axis] = int8_t(c.value);
        const tick_command held = tick();
        EXPECT_EQ(held.keys, c.keys) << c.button << " " << c.axis;
        EXPECT_EQ(held.buttons, c.buttons) << c.button << " " << c.axis;
    }
    // Both pistols held make 3, as both mouse buttons do.
    reading.axes[left_trigger] = 127;
    hold_button(right_bumper);
    EXPECT_EQ(tick().buttons, 3);

    // [gamepad] moves them: the grid on button 9, the left pistol off its bumper.
    pad_controls.buttons[pad_grid] = 9;
    pad_controls.buttons[pad_fire_left] = pad_unbound;
    reading = pad_report();
    reading.present = 1;
    reading.axes[left_trigger] = reading.axes[right_trigger] = trigger_rest;
    hold_button(9);
    hold_button(left_bumper);
    const tick_command moved = tick();
    EXPECT_EQ(moved.keys, 1u << game_key_f1);
    EXPECT_EQ(moved.buttons, 0);
}

TEST_F(command_builder_test, a_stick_direction_holds_from_half_its_travel_and_lets_go_below_a_third)
{
    tap(10);
    struct {
        int8_t x;
        bool right;
    } steps[] = {{0, false}, {50, false}, {63, false}, {64, true},  {45, true},
                 {42, true}, {41, false}, {63, false}, {127, true}, {-127, false}};
    for (const auto &s : steps) {
        reading.axes[left_x] = s.x;
        EXPECT_EQ((tick().keys & (1u << game_key_d)) != 0, s.right) << int(s.x);
    }
}

TEST_F(command_builder_test, back_asks_for_the_end_only_once_held_a_second)
{
    hold_button(back);
    find_pad();
    tick(5000);
    EXPECT_FALSE(asks_quit_at(now_ms)) << "held since the pad was found: no press";
    hold_button(back, false);
    tick();
    hold_button(back);
    const long long pressed = now_ms;
    tick();
    EXPECT_FALSE(asks_quit_at(pressed + pad_quit_hold_ms - 1));
    EXPECT_TRUE(asks_quit_at(pressed + pad_quit_hold_ms));
    // Let go before the ticks saw it, it asks nothing; a new press starts the second again.
    hold_button(back, false);
    EXPECT_FALSE(asks_quit_at(pressed + 5000));
    tick();
    hold_button(back);
    tick();
    EXPECT_FALSE(asks_quit_at(pressed + pad_quit_hold_ms));
    // Found again, with Back held, or gone: it asks nothing.
    find_pad();
    EXPECT_FALSE(asks_quit_at(pressed + 10 * pad_quit_hold_ms));
    hold_button(back, false);
    tick();
    hold_button(back);
    tick();
    EXPECT_TRUE(asks_quit_at(now_ms + pad_quit_hold_ms));
    reading.present = 0;
    EXPECT_FALSE(asks_quit_at(now_ms + pad_quit_hold_ms));
}

TEST_F(command_builder_test, the_aim_stick_moves_the_pointer_faster_the_further_it_is_pushed)
{
    tap(10);
    // Picture pixels moved in 250 ticks from the middle, by deflection.
    auto moved = [this](int8_t x) {
        mouse_x = 160;
        tick(1, true);
        reading.axes[right_x] = x;
        const int at = tick(250).pointer_x;
        reading.axes[right_x] = 0;
        return at - 160;
    };
    EXPECT_EQ(moved(20), 0) << "inside the dead zone";
    EXPECT_EQ(moved(-25), 0) << "inside the dead zone";
    const int slow = moved(40), middling = moved(80), fast = moved(127);
    EXPECT_GT(slow, 0);
    EXPECT_GT(middling, slow);
    EXPECT_GT(fast, middling);
    EXPECT_LT(moved(-127), -middling);

    // At full deflection it crosses the picture in well under a second of ticks.
    mouse_x = 0;
    tick(1, true);
    reading.axes[right_x] = 127;
    int ticks = 0;
    while (tick().pointer_x < 319 && ticks < 1000)
        ticks++;
    EXPECT_LT(ticks, 600);

    // It stays in the picture, however long it is pushed.
    reading.axes[right_x] = 127;
    reading.axes[right_y] = 127;
    EXPECT_EQ(tick(2000), mouse_only(319, 239));
    reading.axes[right_x] = -127;
    reading.axes[right_y] = -127;
    EXPECT_EQ(tick(2000), mouse_only(0, 0));
}

TEST_F(command_builder_test, whichever_moved_last_sets_the_pointer)
{
    tap(10);
    reading.axes[right_y] = 127;
    const tick_command pushed = tick(100);
    EXPECT_EQ(pushed.pointer_x, 100);
    EXPECT_GT(pushed.pointer_y, 100);

    // The mouse moves: its place is the pointer, and the stick goes on from there.
    mouse_x = 50;
    mouse_y = 60;
    reading.axes[right_y] = 0;
    EXPECT_EQ(tick(1, true), mouse_only(50, 60));
    EXPECT_EQ(tick(100), mouse_only(50, 60));
    reading.axes[right_y] = -127;
    const tick_command again = tick(10);
    EXPECT_EQ(again.pointer_x, 50);
    EXPECT_LT(again.pointer_y, 60);
}

TEST_F(command_builder_test, a_pad_found_again_holds_nothing_of_what_it_held_until_a_new_press)
{
    tap(10);
    hold_button(start);
    hold_button(left_bumper);
    reading.axes[left_x] = 127;
    reading.axes[right_x] = 127;
    EXPECT_NE(tick(), mouse_only(100, 100));

    // Found again with its buttons as they were (a library that lost it keeps them held):
    // held since before is no press.
    find_pad();
    mouse_x = 30;
    EXPECT_EQ(tick(1000, true), mouse_only(30, 100));
    hold_button(north);
    EXPECT_NE(tick().keys, 0);
}

}   // namespace

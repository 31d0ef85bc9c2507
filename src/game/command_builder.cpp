// SPDX-License-Identifier: MIT
// command_builder.cpp: the tick's command built from the keyboard, the mouse and the pads as reported, with the pads' memory from tick to tick and the pointer shared by the mouse and the aim stick.
#include "game/command_builder.h"

#include <algorithm>
#include <cmath>

#include "game/base/flags.h"
#include "game/base/fresh.h"
#include "platform/i_video.h"

key_bindings key_controls = designed_key_bindings();
pad_bindings pad_controls = designed_pad_bindings();

namespace {

// A direction of a stick or D-pad holds from half its travel and lets go
// below a third, so a stick resting near the line does not flicker (which
// would step the menu selection on every flicker).
const int direction_on = 64, direction_off = 42;
// A trigger rests at -127 and counts as pulled past the middle of its travel.
const int trigger_on = 13, trigger_off = -13;

// The directions kept from tick to tick, by bit: each axis' two ends.
enum {
    walk_left_bit = 1 << 0,
    walk_right_bit = 1 << 1,
    walk_up_bit = 1 << 2,
    walk_down_bit = 1 << 3,
    dpad_left_bit = 1 << 4,
    dpad_right_bit = 1 << 5,
    dpad_up_bit = 1 << 6,
    dpad_down_bit = 1 << 7,
};

struct pad_memory {
    uint8_t awake = 0;
    uint32_t buttons = 0;        // as the last tick read them
    int32_t jump_screen = 0;     // the screen the jump button's press began on; 0 while it is up
    long long quit_since = -1;   // when the quit button went down; -1 while it is up
    uint8_t directions = 0;
    uint8_t triggers = 0;   // bit 0 the left, bit 1 the right
};

// What the builder keeps from tick to tick.
struct device_memory {
    pad_memory pads[pad_slots];
    // The pointer's place in picture pixels, with the fraction the stick has
    // moved it, and whether the pad moved it last.
    float pointer_at_x = 0, pointer_at_y = 0;
    uint8_t pointer_known = 0;
    uint8_t pad_has_pointer = 0;
};

device_memory remembered;

// The end the devices asked was taken for something else (ESC out of a
// watched run): it is not asked again until they let go.
bool end_passed_over = false;

bool bit_set(uint32_t buttons, int button)
{
    return button != pad_unbound && (buttons >> button & 1u) != 0;
}

bool button_down(const pad_report &r, int button)
{
    return bit_set(r.buttons, button);
}

int axis_value(const pad_report &r, int axis)
{
    return axis == pad_unbound ? 0 : r.axes[axis];
}

// One end of an axis with its hysteresis: sign -1 the low end, +1 the high.
void follow_end(int value, int sign, uint8_t bit, uint8_t *held)
{
    const int towards = sign * value;
    if (towards >= direction_on)
        *held = uint8_t(*held | bit);
    else if (towards < direction_off)
        *held = uint8_t(*held & ~bit);
}

// Both ends of an axis: low_bit for its low end, high_bit for its high.
void follow_axis(int value, uint8_t low_bit, uint8_t high_bit, uint8_t *held)
{
    follow_end(value, -1, low_bit, held);
    follow_end(value, +1, high_bit, held);
}

bool follow_trigger(int value, uint8_t bit, uint8_t *pulled)
{
    if (value > trigger_on)
        *pulled = uint8_t(*pulled | bit);
    else if (value < trigger_off)
        *pulled = uint8_t(*pulled & ~bit);
    return (*pulled & bit) != 0;
}

// The aim stick's move this tick: nothing inside the dead zone, then a
// speed growing with the square of the deflection beyond it, up to
// aim_speed at full deflection.
void aim_move(const pad_report &r, float *dx, float *dy)
{
    const float x = float(axis_value(r, pad_controls.axes[axis_aim_x])) / 127.0f;
    const float y = float(axis_value(r, pad_controls.axes[axis_aim_y])) / 127.0f;
    const float m = std::sqrt(x * x + y * y);
    const float dead = float(pad_controls.dead_zone) / 100.0f;
    if (m <= dead)
        return;
    const float t = (std::min(m, 1.0f) - dead) / (1.0f - dead);
    const float per_tick = float(pad_controls.aim_speed) * t * t / 1000.0f;
    *dx += x / m * per_tick;
    *dy += y / m * per_tick;
}

// A pad found, or found again: asleep, and the buttons it holds as it is
// found count as no press (a stuck button wakes nothing).
void start_pad(int pad, const pad_report &found)
{
    remembered.pads[pad] = pad_memory();
    remembered.pads[pad].buttons = found.buttons;
}

// One pad's reading of this tick into c, on the screen the tick begins on,
// at now_ms.  Awake, it adds the game keys and mouse buttons it holds, and
// the picture pixels its aim stick moves the pointer this tick to *aim_x
// and *aim_y.
void take_pad_reading(int pad, const pad_report &r, int32_t screen, long long now_ms,
                      tick_command *c, float *aim_x, float *aim_y)
{
    pad_memory &p = remembered.pads[pad];
    const uint32_t pressed = r.buttons & ~p.buttons;
    p.buttons = r.buttons;
    // A drifting stick or a trigger resting off its end does nothing until
    // the player presses a button: only a press wakes the pad.
    if (p.awake == 0 && pressed == 0)
        return;
    p.awake = 1;
    const int8_t *b = pad_controls.buttons;

    // The south button belongs to the screen its press began on, so one
    // press that leaves the intro does not also take a menu row, and one
    // that starts a game does not also end the briefing.
    if (!button_down(r, b[pad_jump]))
        p.jump_screen = 0;
    else if (bit_set(pressed, b[pad_jump]))
        p.jump_screen = screen;
    if (p.jump_screen != 0 && p.jump_screen == screen)
        hold_key(c, screen == screen_menu ? game_key_enter : game_key_space, true);

    if (!button_down(r, b[pad_quit]))
        p.quit_since = -1;
    else if (p.quit_since < 0)
        p.quit_since = now_ms;

    const int8_t *axes = pad_controls.axes;
    follow_axis(axis_value(r, axes[axis_walk_x]), walk_left_bit, walk_right_bit, &p.directions);
    follow_axis(axis_value(r, axes[axis_walk_y]), walk_up_bit, walk_down_bit, &p.directions);
    follow_axis(axis_value(r, axes[axis_dpad_x]), dpad_left_bit, dpad_right_bit, &p.directions);
    follow_axis(axis_value(r, axes[axis_dpad_y]), dpad_up_bit, dpad_down_bit, &p.directions);
    const uint8_t d = p.directions;

    // Held keys add to the keyboard's: either device holding one holds it.
    auto add = [c](game_key k, bool held) {
        if (held)
            hold_key(c, k, true);
    };
    add(game_key_enter, button_down(r, b[pad_enter]));
    add(game_key_r, button_down(r, b[pad_reload]));
    add(game_key_m, button_down(r, b[pad_all_jump]));
    add(game_key_f1, button_down(r, b[pad_grid]));
    add(game_key_a, button_down(r, b[pad_walk_left]) || (d & (walk_left_bit | dpad_left_bit)));
    add(game_key_d, button_down(r, b[pad_walk_right]) || (d & (walk_right_bit | dpad_right_bit)));
    add(game_key_up, button_down(r, b[pad_up]) || (d & (walk_up_bit | dpad_up_bit)));
    add(game_key_down, button_down(r, b[pad_down]) || (d & (walk_down_bit | dpad_down_bit)));

    const bool left = follow_trigger(axis_value(r, axes[axis_trigger_left]), 1, &p.triggers) ||
                      button_down(r, b[pad_fire_left]);
    const bool right = follow_trigger(axis_value(r, axes[axis_trigger_right]), 2, &p.triggers) ||
                       button_down(r, b[pad_fire_right]);
    c->buttons = uint8_t(c->buttons | (left ? 1 : 0) | (right ? 2 : 0));

    aim_move(r, aim_x, aim_y);
}

// The tick's pointer: c holds the mouse's, mouse_moved says whether the
// mouse moved since the last tick, and the aim sticks move the pointer by
// (aim_x, aim_y) picture pixels.  Whichever moved last sets it.
void settle_pointer(bool mouse_moved, float aim_x, float aim_y, tick_command *c)
{
    device_memory &m = remembered;
    if (m.pointer_known == 0 || mouse_moved) {
        // The middle of the mouse's picture pixel, so the stick moves off it
        // alike in every direction.
        m.pointer_at_x = float(c->pointer_x) + 0.5f;
        m.pointer_at_y = float(c->pointer_y) + 0.5f;
        m.pointer_known = 1;
        m.pad_has_pointer = 0;
    }
    if (aim_x != 0 || aim_y != 0) {
        m.pointer_at_x = std::clamp(m.pointer_at_x + aim_x, 0.0f, float(picture_w) - 0.001f);
        m.pointer_at_y = std::clamp(m.pointer_at_y + aim_y, 0.0f, float(picture_h) - 0.001f);
        m.pad_has_pointer = 1;
    }
    if (m.pad_has_pointer == 1) {
        c->pointer_x = int16_t(m.pointer_at_x);
        c->pointer_y = int16_t(m.pointer_at_y);
    }
}

}   // namespace

tick_command build_tick_command(const device_report &devices, int32_t screen)
{
    tick_command c;
    for (int k = 0; k < game_key_count; k++)
        hold_key(&c, game_key(k), devices.keys[key_controls.scancodes[k]] != 0);
    c.pointer_x = devices.mouse.x;
    c.pointer_y = devices.mouse.y;
    c.buttons = devices.mouse.buttons;
    float aim_x = 0, aim_y = 0;
    for (int n = 0; n < pad_slots; n++) {
        const pad_report &pad = devices.pads[n];
        if (pad.found_anew)
            start_pad(n, pad);
        if (pad.present)
            take_pad_reading(n, pad, screen, devices.at_ms, &c, &aim_x, &aim_y);
    }
    settle_pointer(devices.mouse.moved != 0, aim_x, aim_y, &c);
    return c;
}

bool devices_ask_quit(const device_report &devices)
{
    if (devices.keys[quit_scancode] != 0)
        return true;
    const int quit = pad_controls.buttons[pad_quit];
    for (int n = 0; n < pad_slots; n++) {
        const pad_memory &p = remembered.pads[n];
        if (devices.pads[n].present && p.awake == 1 && button_down(devices.pads[n], quit) &&
            p.quit_since >= 0 && devices.at_ms - p.quit_since >= pad_quit_hold_ms)
            return true;
    }
    return false;
}

bool end_asked_by_devices()
{
    device_report devices;
    i_peek_devices(&devices);
    const bool asked = devices_ask_quit(devices);
    if (!asked)
        end_passed_over = false;
    return asked && !end_passed_over;
}

void pass_over_asked_end()
{
    end_passed_over = true;
}

void reset_command_builder()
{
    start_afresh(&remembered);
    end_passed_over = false;
    key_controls = designed_key_bindings();
    pad_controls = designed_pad_bindings();
}

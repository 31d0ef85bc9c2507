// SPDX-License-Identifier: MIT
// i_input.cpp: the keyboard (with the taps between two readings), the mouse and the pads read into a report of the devices, the pointer brought into picture coordinates.
#include "platform/i_input.h"

#include <allegro.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/i_pad.h"
#include "platform/i_system.h"
#include "platform/i_video.h"

static_assert(int(KEY_MAX) <= int(key_slots), "every scancode has its slot");

namespace {

// The mouse as the last tick's reading had it, in display pixels, to tell whether it moved.
int last_mouse_x = INT_MIN, last_mouse_y = INT_MIN;

// By scancode, 1 for a key pressed since the last tick's reading.  A tap
// whose press and release come in one batch of X events leaves key[] as it
// was, and the tick would never see it.  The library reports each press and
// release as it takes the X events, on the loop's thread.
uint8_t pressed_since_reading[key_slots] = {};

void note_key_event(int scancode)
{
    // The release of a key has the top bit set.
    if ((scancode & 0x80) == 0)
        pressed_since_reading[scancode & 0x7f] = 1;
}

// The keys down or pressed since the last tick's reading; a tick's reading
// (taken) starts the presses afresh.
void read_keys(device_report *r, bool taken)
{
    for (int k = 0; k < KEY_MAX; k++) {
        r->keys[k] = key[k] != 0 || pressed_since_reading[k] ? 1 : 0;
        if (taken)
            pressed_since_reading[k] = 0;
    }
}

}   // namespace

int pointer_to_picture(int value, int picture_size, int pixel_size)
{
    if (value < 0)
        return 0;
    value /= pixel_size;
    if (value > picture_size - 1)
        return picture_size - 1;
    return value;
}

void i_note_key_presses()
{
    keyboard_lowlevel_callback = note_key_event;
}

void i_forget_key_presses()
{
    std::memset(pressed_since_reading, 0, sizeof pressed_since_reading);
    clear_keybuf();
}

void i_read_devices(device_report *r)
{
    read_keys(r, true);
    // Once polled, the library changes the mouse's globals only when polled
    // again, so the three are one reading.
    poll_mouse();
    r->mouse.moved = mouse_x != last_mouse_x || mouse_y != last_mouse_y ? 1 : 0;
    last_mouse_x = mouse_x;
    last_mouse_y = mouse_y;
    r->mouse.x = int16_t(pointer_to_picture(mouse_x, picture_w, display_scale));
    r->mouse.y = int16_t(pointer_to_picture(mouse_y, picture_h, display_scale));
    r->mouse.buttons = uint8_t(mouse_b);
    r->at_ms = i_clock_ms();
    // Without a display no pad is looked for: a test's machine may have one.
    if (display_opened != display_none)
        i_read_pads(r->pads, r->at_ms);
    clear_keybuf();
}

void i_peek_devices(device_report *r)
{
    read_keys(r, false);
    r->at_ms = i_clock_ms();
    i_peek_pads(r->pads);
}

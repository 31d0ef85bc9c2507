// SPDX-License-Identifier: MIT
// i_input.h: the platform edge for input: what the keyboard, the mouse and the pads report, read once a tick or looked at between.
//
// A plain report of the devices as they are, with nothing of what they mean
// to the game: the game builds its command from it.
#pragma once

#include <cstdint>

enum {
    key_slots = 128,         // the library's scancodes, below KEY_MAX
    pad_slots = 8,           // the library's joysticks
    pad_button_slots = 32,   // the library's buttons per pad
    pad_axis_slots = 15,     // the library's axes per pad: 5 sticks of at most 3
};

struct mouse_report {
    int16_t x = 0, y = 0;   // the pointer in picture pixels, inside the picture
    uint8_t buttons = 0;    // bit 0 the left button, 1 the right, 2 the middle
    uint8_t moved = 0;      // 1 when it moved since the last tick's reading
};

struct pad_report {
    uint8_t present = 0;                // 1 while the pad is found and answers
    uint8_t found_anew = 0;             // 1 on the first reading since it was found
    uint32_t buttons = 0;               // bit b: button b down
    int8_t axes[pad_axis_slots] = {};   // by kernel number, -127..127 as the library scales them
};

struct device_report {
    // By the library's scancode: non-zero for a key down, or pressed since
    // the last tick's reading and let go already (a tap between two ticks).
    uint8_t keys[key_slots] = {};
    mouse_report mouse;
    pad_report pads[pad_slots];
    long long at_ms = 0;   // the monotonic clock when the devices were read
};

// The library reports the pointer in display pixels from the picture's
// top-left, in a window (beyond it too, while a button drags outside) and in
// full-screen alike.  Returns the picture coordinate for one axis of the
// library's value, with pixel_size display pixels to a picture pixel,
// clipped to 0..picture_size - 1.
int pointer_to_picture(int value, int picture_size, int pixel_size);

// Once the keyboard is installed: every key press is noted as it comes, so
// that a tap between two readings reads as down.
void i_note_key_presses();

// The presses noted since the last tick's reading let go, and the typed
// keys with them: those of a while no tick read the keys (a run watched
// from the score page, whose keys were the viewer's) reach no tick.
void i_forget_key_presses();

// The devices for a tick, each read once: the keys down, the mouse, and the
// pads (without a display, none is looked for).  A pad that stops answering
// is let go with one line on standard error; while none answers, a pad that
// appears at the device is taken up.  The typed-key buffer is emptied
// unread: the game reads held keys only.
void i_read_devices(device_report *r);

// The keyboard and the pads as they are at this moment, read afresh, for an
// end asked at the loop's head or during a long seek.  What a tick's
// reading takes (the presses since the last, the mouse's move, a pad found,
// the typed keys) is left for it; the mouse is not read.
void i_peek_devices(device_report *r);

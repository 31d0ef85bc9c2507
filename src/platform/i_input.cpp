// SPDX-License-Identifier: MIT
// i_input.cpp: the keyboard, the mouse and the pads read once into the tick's command, the pointer brought into picture coordinates.
#include "platform/i_input.h"

#include <allegro.h>

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "game/pad_input.h"
#include "platform/i_message.h"
#include "platform/i_pad.h"
#include "platform/i_video.h"

int game_key_scancodes[game_key_count] = {KEY_SPACE, KEY_ENTER, KEY_UP, KEY_DOWN, KEY_A,
                                          KEY_D,     KEY_R,     KEY_M,  KEY_F1};

namespace {

// The mouse as the last tick read it, in display pixels, to tell whether it moved.
int last_mouse_x = INT_MIN, last_mouse_y = INT_MIN;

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

void i_read_devices(tick_command *c)
{
    tick_command read;
    for (int k = 0; k < game_key_count; k++)
        hold_key(&read, game_key(k), key[game_key_scancodes[k]] != 0);
    // Once polled, the library changes the mouse's globals only when polled
    // again, so the three are one reading.
    poll_mouse();
    const bool mouse_moved = mouse_x != last_mouse_x || mouse_y != last_mouse_y;
    last_mouse_x = mouse_x;
    last_mouse_y = mouse_y;
    read.pointer_x = int16_t(pointer_to_picture(mouse_x, picture_w, display_scale));
    read.pointer_y = int16_t(pointer_to_picture(mouse_y, picture_h, display_scale));
    read.buttons = uint8_t(mouse_b);
    // Without a display no pad is looked for: a test's machine may have one.
    if (display_opened != display_none)
        i_read_pads(&read, mouse_moved);
    *c = read;
    // The game reads held keys only; the typed-key buffer is emptied unread.
    clear_keybuf();
}

bool i_escape_held()
{
    return key[KEY_ESC] != 0 || i_pad_asks_quit();
}

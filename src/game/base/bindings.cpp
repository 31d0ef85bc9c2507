// SPDX-License-Identifier: MIT
// bindings.cpp: the designed keys and pad layout.
#include "game/base/bindings.h"

#include <allegro.h>

#include <algorithm>

const int quit_scancode = KEY_ESC;

key_bindings designed_key_bindings()
{
    return {{KEY_SPACE, KEY_ENTER, KEY_UP, KEY_DOWN, KEY_A, KEY_D, KEY_R, KEY_M, KEY_F1}};
}

pad_bindings designed_pad_bindings()
{
    pad_bindings b;
    const int8_t buttons[pad_action_count] = {
        0, 7, 2, 3, pad_unbound, 4, 5, 6, pad_unbound, pad_unbound, pad_unbound, pad_unbound};
    const int8_t axes[pad_axis_use_count] = {0, 1, 6, 7, 3, 4, 2, 5};
    std::copy(buttons, buttons + pad_action_count, b.buttons);
    std::copy(axes, axes + pad_axis_use_count, b.axes);
    return b;
}

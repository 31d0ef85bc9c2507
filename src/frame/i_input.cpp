// SPDX-License-Identifier: MIT
// i_input.cpp: polling the mouse and bringing the pointer into picture coordinates; polling the keys.
#include "frame/i_input.h"

#include <allegro.h>

int pointer_to_picture(int value, int picture_size, int pixel_size)
{
    if (value < 0)
        return 0;
    value /= pixel_size;
    if (value > picture_size - 1)
        return picture_size - 1;
    return value;
}

void read_pointer()
{
    if (display_opened == display_none)
        return;
    poll_mouse();
    mouse_x = pointer_to_picture(mouse_x, picture_w, display_scale);
    mouse_y = pointer_to_picture(mouse_y, picture_h, display_scale);
}

void read_keys()
{
    poll_keyboard();
}

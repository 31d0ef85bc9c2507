// SPDX-License-Identifier: MIT
// pivot.cpp: turning a sprite about one of its pixels, for picture points on either side of the edge.
#include "game/render/pivot.h"

#include <allegro.h>

void pivot_sprite_at(BITMAP *target, BITMAP *sprite, int x, int y, int cx, int cy, int angle,
                     bool v_flip)
{
    // The library's pivot_sprite shifts its int coordinates into fixed point,
    // which is undefined for the negative x of a cell scrolled past the left
    // edge.  This is the same call with the coordinates multiplied instead.
    target->vtable->pivot_scaled_sprite_flip(target, sprite, x * 65536, y * 65536, cx * 65536,
                                             cy * 65536, angle, 0x10000, v_flip ? TRUE : FALSE);
}

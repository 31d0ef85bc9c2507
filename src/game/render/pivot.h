// SPDX-License-Identifier: MIT
// pivot.h: turning a sprite about one of its pixels, for picture points on either side of the edge.
#pragma once

struct BITMAP;

// The library's pivot_sprite / pivot_sprite_v_flip: the sprite's point
// (cx, cy) placed at (x, y), turned by angle (fixed point, 256 to a turn,
// clockwise), mirrored top to bottom first when v_flip is set.
void pivot_sprite_at(BITMAP *target, BITMAP *sprite, int x, int y, int cx, int cy, int angle,
                     bool v_flip);

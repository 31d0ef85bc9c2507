// SPDX-License-Identifier: MIT
// tile_map_draw.h: drawing the cells around the camera, and the F1 grid.
#pragma once

struct BITMAP;
struct tick_command;

// The grid shows while the command the frame draws with holds F1.
void draw_tile_map(BITMAP *target, const tick_command &command);

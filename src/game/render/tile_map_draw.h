// SPDX-License-Identifier: MIT
// tile_map_draw.h: drawing the cells around the camera, and the F1 grid.
#pragma once

struct BITMAP;

void draw_tile_map(BITMAP *target);

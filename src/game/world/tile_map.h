// SPDX-License-Identifier: MIT
// tile_map.h: the arena's grid of tiles: its layout and the lookup of one cell.
#pragma once

#include <cstdint>

// Writes the arena layout into tile_map.  Writes only the layout's cells and
// clears nothing, so writing it again changes nothing.
void build_tile_map();

// The kind of cell (mx, my); a cell outside the grid reads as tile_empty.
int32_t tile_kind(int32_t mx, int32_t my);

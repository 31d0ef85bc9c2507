// SPDX-License-Identifier: MIT
// state.cpp: the game world's state and the tile map.
#include "game/world/state.h"

world_state world;
tile_grid tile_map;

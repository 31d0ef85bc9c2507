// tile_map_draw.cpp: placeholder until the drawing is written.
#include "render/tile_map_draw.h"

void draw_tile_map(BITMAP *) {}

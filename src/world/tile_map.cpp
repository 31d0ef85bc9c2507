// tile_map.cpp: the arena layout and the cell lookup.
#include "world/tile_map.h"

#include "world/state.h"

void build_tile_map() {}

int32_t tile_kind(int32_t mx, int32_t my)
{
    if (mx < 0 || mx >= map_columns || my < 0 || my >= map_rows)
        return tile_empty;
    return tile_map[mx][my];
}

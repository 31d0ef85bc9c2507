// level.cpp: the level table and the level start.
#include "world/level.h"

#include "world/state.h"

const level_row level_table[level_table_size] = {};

void start_level() { level_start_pending = 0; }

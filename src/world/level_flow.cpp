// level_flow.cpp: the level's gates and clock.
#include "world/level_flow.h"

bool update_level_flow() { return false; }
void tick_level_clock() {}

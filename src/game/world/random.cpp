// SPDX-License-Identifier: MIT
// random.cpp: the game's generator's state and its reset; the draw itself is inline in random.h.
//
// Our own rather than the C library's, so that every platform and every run
// draws the same sequence and the recordings replay exactly.
#include "game/world/random.h"

uint32_t generator_state = 1;

void reset_random()
{
    generator_state = 1;
}

uint32_t random_state()
{
    return generator_state;
}

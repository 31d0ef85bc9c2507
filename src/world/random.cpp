// random.cpp: the game's generator, the portable linear congruence of the C standard's example rand.
//
// Our own rather than the C library's, so that every platform and every run
// draws the same sequence and the recorded sessions replay exactly.
#include "world/random.h"

static uint32_t generator_state = 1;

int32_t draw_random()
{
    generator_state = generator_state * 1103515245u + 12345u;
    return static_cast<int32_t>((generator_state / 65536u) % 32768u);
}

void reset_random()
{
    generator_state = 1;
}

uint32_t random_state()
{
    return generator_state;
}

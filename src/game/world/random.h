// SPDX-License-Identifier: MIT
// random.h: the one generator the whole game draws from, 0..32767, the same sequence every run.
//
// Our own rather than the C library's, so that every platform and every run
// draws the same sequence and the recordings replay exactly.  Its state is
// the world's generator_state; only draw_random changes it.
#pragma once

#include <cstdint>

#include "game/world/state.h"

// One fresh draw, 0..32767, by the portable linear congruence of the C
// standard's example rand.  "A draw modulo n" is draw_random() % n, with no
// correction for bias: the order of draws decides what every run looks like.
// Inline, since level 12 draws at least once per enemy on every tick.
inline int32_t draw_random()
{
    world.generator_state = world.generator_state * 1103515245u + 12345u;
    return static_cast<int32_t>((world.generator_state / 65536u) % 32768u);
}

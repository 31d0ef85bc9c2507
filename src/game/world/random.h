// SPDX-License-Identifier: MIT
// random.h: the one generator the whole game draws from, 0..32767, the same sequence every run.
#pragma once

#include <cstdint>

// The generator's state: the portable linear congruence of the C standard's
// example rand.  Only the functions below change it.
extern uint32_t generator_state;

// One fresh draw, 0..32767.  "A draw modulo n" is draw_random() % n, with no
// correction for bias: the order of draws decides what every run looks like.
// Inline, since level 12 draws at least once per enemy on every tick.
inline int32_t draw_random()
{
    generator_state = generator_state * 1103515245u + 12345u;
    return static_cast<int32_t>((generator_state / 65536u) % 32768u);
}

// Back to the state of program start.  Runs at program start and in tests.
void reset_random();

// The generator's state, so tests and the recorded-input checks can note and
// compare where the sequence stands.
uint32_t random_state();

// random.h: the one generator the whole game draws from, 0..32767, the same sequence every run.
#pragma once

#include <cstdint>

enum { random_max = 32767 };

// One fresh draw, 0..32767.  "A draw modulo n" is draw_random() % n, with no
// correction for bias: the order of draws decides what every run looks like.
int32_t draw_random();

// Back to the state of program start.  Runs at program start and in tests.
void reset_random();

// The generator's state, so tests and the recorded-input checks can note and
// compare where the sequence stands.
uint32_t random_state();

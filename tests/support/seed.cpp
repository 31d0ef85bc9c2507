// SPDX-License-Identifier: MIT
// seed.cpp: the seed of a test's random cases.
#include "support/seed.h"

#include <cstdio>
#include <cstdlib>

unsigned test_seed(unsigned own)
{
    const char *text = std::getenv("KRELLWICK_TEST_SEED");
    const unsigned seed =
        text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 0)) : own;
    std::printf("seed %u (KRELLWICK_TEST_SEED=%u repeats it)\n", seed, seed);
    return seed;
}

// SPDX-License-Identifier: MIT
// seed.h: the seed of a test's random cases, fixed unless KRELLWICK_TEST_SEED gives another.
#pragma once

// The test's own seed, or KRELLWICK_TEST_SEED's to repeat a failure or try
// another (decimal, or hexadecimal with 0x); printed either way.
unsigned test_seed(unsigned own);

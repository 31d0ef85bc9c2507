// SPDX-License-Identifier: MIT
// i_test_hooks.h: the platform edge for the settings only the tests make, through the environment: shorter bounds, a system config.ini of their own, still passes marked.
#pragma once

#include <string>

// Each hook is a KRELLWICK_TEST_* environment variable, read where the game
// takes the setting; unset, empty or not a value of its kind, the game is as
// designed.  They let a test reach a bound without waiting it out, and keep
// the machine's own files out of a test; they are for the tests, not for the
// players (HACKING.md lists them).

// The milliseconds the variable gives (a whole number from 1 up), else designed_ms.
long long i_test_bound_ms(const char *variable, long long designed_ms);

// The path the variable gives, else designed.
std::string i_test_path(const char *variable, const std::string &designed);

// Whether the variable is set to anything but "" or "0".
bool i_test_flag(const char *variable);

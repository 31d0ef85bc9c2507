// SPDX-License-Identifier: MIT
// recording_values.h: how the recording reader reads its numbers, exactly and without the locale.
#pragma once

#include <string_view>

#include "recording/recording_format.h"

// A whole number of at most 18 digits, a '-' in front only where low < 0,
// within [low, high].
bool read_whole(std::string_view word, long long low, long long high, long long *value);

// One value of the given kind, as format_value writes it.  A float is read
// as written (a range's bounds stay as written); exact_value makes it the
// float it reads to, so that it compares equal with the game's own.
bool read_value(value_kind kind, std::string_view word, double *value);
double exact_value(value_kind kind, double value);

// What a value of the kind must look like, for a message: "a whole number".
const char *kind_words(value_kind kind);

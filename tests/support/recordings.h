// SPDX-License-Identifier: MIT
// recordings.h: the tests' recording of levels 0 to 2, and the input of a recording tick by tick.
#pragma once

#include <string>
#include <vector>

#include "recording/recording_format.h"

// Levels 0 to 2 played through, as the program's recorder wrote it.
inline const std::string levels_0_to_2_path =
    KRELLWICK_SOURCE_DIR "/tests/recordings/levels_0_to_2.rec";

// The input of every tick, the runs spelt out.
std::vector<tick_command> ticks_of(const recording &r);

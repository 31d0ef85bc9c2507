// SPDX-License-Identifier: MIT
// checkpoint.h: the game's values that a recording's checkpoints and checks compare, read from the world now.
#pragma once

#include <string>

#include "recording/recording_format.h"

// Value number v of checkpoint_values as the game holds it now.
double read_checkpoint_value(int v);

// Every value of checkpoint_values now, in their order.
void read_checkpoint_values(double values[checkpoint_value_count]);

// Whether the check holds for the game now; if not, what differs in the
// words of a replay's report: "score 40, recorded 50".
std::string failed_check(const world_check &check);

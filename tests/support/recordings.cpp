// SPDX-License-Identifier: MIT
// recordings.cpp: a recording's input spelt out tick by tick.
#include "support/recordings.h"

std::vector<tick_command> ticks_of(const recording &r)
{
    std::vector<tick_command> ticks;
    for (const command_run &run : r.runs)
        ticks.insert(ticks.end(), run.ticks, run.command);
    return ticks;
}

// SPDX-License-Identifier: MIT
// level_flow.h: the briefing and cleared gates, the level clock and the level advance.
#pragma once

// First step of the world update; returns whether the rest of it runs this tick.
struct tick_command;

bool update_level_flow(const tick_command &command);

// One tick of the level clock.
void tick_level_clock();

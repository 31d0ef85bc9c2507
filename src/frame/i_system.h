// SPDX-License-Identifier: MIT
// i_system.h: the platform edge for time: the 1 ms tick callback and the rest between passes.
#pragma once

void tick_handler();          // timer thread: adds one to tick_counter
void start_ticks();           // installs tick_handler with a 1 ms period
void rest_between_passes();   // 5 ms; nothing while no timer runs (tests)

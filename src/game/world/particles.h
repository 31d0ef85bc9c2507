// SPDX-License-Identifier: MIT
// particles.h: the two layers of rising discs behind the map: seeding and motion.
#pragma once

void seed_particles();     // at level start, after the map
void update_particles();   // once per play tick, after the clock

// SPDX-License-Identifier: MIT
// enemies.h: the enemies' hits, contact, jumps and motion.
#pragma once

void update_enemies();   // on every game tick, after the world update

// SPDX-License-Identifier: MIT
// enemies.h: the enemies' hits, contact, jumps and motion.
#pragma once

struct tick_command;

void update_enemies(const tick_command &command);   // on every game tick, after the world update

// SPDX-License-Identifier: MIT
// pistols.h: the two pistols (reload, recoil, triggers) and the aim angle.
#pragma once

struct tick_command;

void update_pistols(const tick_command &command);   // on a play tick, before update_player
void update_aim(const tick_command &command);       // on every game tick, after update_enemies

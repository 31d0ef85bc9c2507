// SPDX-License-Identifier: MIT
// pistols.h: the two pistols (reload, recoil, triggers) and the aim angle.
#pragma once

void update_pistols();   // on a play tick, before update_player
void update_aim();       // on every game tick, after update_enemies

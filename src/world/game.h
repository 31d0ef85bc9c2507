// SPDX-License-Identifier: MIT
// game.h: one update of the game screen, its steps in their order.
#pragma once

void update_game();

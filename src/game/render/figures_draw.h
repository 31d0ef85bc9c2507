// SPDX-License-Identifier: MIT
// figures_draw.h: drawing the player (arms, legs, body) and the enemies.
#pragma once

struct BITMAP;

void draw_player(BITMAP *target);
void draw_enemies(BITMAP *target);

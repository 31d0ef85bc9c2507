// SPDX-License-Identifier: MIT
// hud_draw.h: drawing health, armour, score, clock, rounds, icons, F1 readout and crosshair.
#pragma once

struct BITMAP;

void draw_hud(BITMAP *target);

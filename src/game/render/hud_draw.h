// SPDX-License-Identifier: MIT
// hud_draw.h: drawing health, armour, score, clock, rounds, icons, F1 readout and crosshair.
#pragma once

struct BITMAP;
struct tick_command;

// The crosshair and F1's readout show the command the frame draws with.
void draw_hud(BITMAP *target, const tick_command &command);

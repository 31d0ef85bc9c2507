// SPDX-License-Identifier: MIT
// particles_draw.h: drawing the two layers of ambient particles.
#pragma once

struct BITMAP;

void draw_particles(BITMAP *target);

// One disc filled, or its outline, exactly as the library's circlefill and
// circle would draw it into the 16-bit memory bitmap, cut to its clip.
void fill_disc(BITMAP *target, int x, int y, int radius, int colour);
void outline_disc(BITMAP *target, int x, int y, int radius, int colour);

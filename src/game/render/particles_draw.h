// SPDX-License-Identifier: MIT
// particles_draw.h: drawing the two layers of ambient particles.
#pragma once

struct BITMAP;

// Both layers, each disc exactly as the library's circlefill and circle
// would draw it, cut to the target's clip.
void draw_particles(BITMAP *target);

// One disc filled exactly as the library's circlefill would draw it into
// the 16-bit memory bitmap, cut to its clip.
void fill_disc(BITMAP *target, int x, int y, int radius, int colour);

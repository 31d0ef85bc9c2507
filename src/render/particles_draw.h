// SPDX-License-Identifier: MIT
// particles_draw.h: drawing the two layers of ambient particles.
#pragma once

struct BITMAP;

void draw_particles(BITMAP *target);

// particles_draw.cpp: placeholder until the drawing is written.
#include "render/particles_draw.h"

void draw_particles(BITMAP *) {}

// figures_draw.cpp: placeholder until the drawing is written.
#include "render/figures_draw.h"

void draw_player(BITMAP *) {}
void draw_enemies(BITMAP *) {}

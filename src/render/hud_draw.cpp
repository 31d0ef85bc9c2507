// hud_draw.cpp: placeholder until the drawing is written.
#include "render/hud_draw.h"

void draw_hud(BITMAP *) {}

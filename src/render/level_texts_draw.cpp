// level_texts_draw.cpp: placeholder until the drawing is written.
#include "render/level_texts_draw.h"

void draw_level_texts(BITMAP *) {}

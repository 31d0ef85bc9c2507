// SPDX-License-Identifier: MIT
// level_texts_draw.h: drawing the briefing and result screens of the levels.
#pragma once

struct BITMAP;

void draw_level_texts(BITMAP *target);

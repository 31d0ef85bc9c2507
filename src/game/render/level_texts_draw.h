// SPDX-License-Identifier: MIT
// level_texts_draw.h: drawing the briefing and result screens of the levels.
#pragma once

struct BITMAP;
struct key_bindings;

// The briefing and the result screen that apply to the world, the keys the
// briefings name shown in keys.
void draw_level_texts(BITMAP *target, const key_bindings &keys);

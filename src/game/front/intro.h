// SPDX-License-Identifier: MIT
// intro.h: the intro story screen: its update and its drawing.
#pragma once

struct BITMAP;

enum { story_line_count = 48 };

// The story lines and the offset each is drawn at, top to bottom.
extern const char *const story_lines[story_line_count];
extern const int story_offsets[story_line_count];
extern const char credit_line[];

struct key_bindings;
struct tick_command;

void update_intro(const tick_command &command);
// The prompt names the key that leaves the intro as keys bind it.
void draw_intro(BITMAP *target, const key_bindings &keys);

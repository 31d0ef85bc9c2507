// SPDX-License-Identifier: MIT
// menu.h: the menu screen and its gradient backdrop.
#pragma once

struct BITMAP;

enum { menu_rows = 3 };
extern const char *const menu_labels[menu_rows];

void paint_menu_backdrop();   // once, on the tick the intro ends
void update_menu();
void draw_menu(BITMAP *target);

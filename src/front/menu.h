// SPDX-License-Identifier: MIT
// menu.h: the menu screen, its pages and its gradient backdrop.
#pragma once

struct BITMAP;

enum { menu_rows = 3 };
extern const char *const menu_labels[menu_rows];

void paint_menu_backdrop();   // once, on the tick the intro ends
void update_menu();           // the page menu_page shows
void draw_menu(BITMAP *target);

// What every page draws: the backdrop, the portrait and the black bar and
// line over their edges; then the rows 10 pixels apart from y 160, the one
// menu_cursor selects at x 185 in light red, the others at x 190 in white.
void draw_menu_picture(BITMAP *target);
void draw_menu_rows(BITMAP *target, const char *const labels[], int rows);

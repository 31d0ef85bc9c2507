// SPDX-License-Identifier: MIT
// menu_picture.h: what every page of the menu draws: the gradient backdrop, the portrait, the rows.
#pragma once

struct BITMAP;

// Paints the 100 x 100 gradient into menu_backdrop: once, on the tick the intro ends.
void paint_menu_backdrop();

// The backdrop, the portrait and the black bar and line over their edges.
void draw_menu_picture(BITMAP *target);

// The rows 10 pixels apart from y 160, the one menu_cursor selects at x 185
// in light red, the others at x 190 in white.
void draw_menu_rows(BITMAP *target, const char *const labels[], int rows);

// SPDX-License-Identifier: MIT
// menu_picture.h: what every page of the menu shares: the gradient backdrop, the portrait, the rows and the cursor's steps over them.
#pragma once

#include <string>

struct BITMAP;
struct tick_command;

// Makes menu_backdrop, 100 x 100, for a start-up with a display or without:
// "" or why it cannot be.
std::string make_menu_backdrop();

// Paints the 100 x 100 gradient into menu_backdrop: once, on the tick the intro ends.
void paint_menu_backdrop();

// The backdrop, the portrait and the black bar and line over their edges.
void draw_menu_picture(BITMAP *target);

// The rows 10 pixels apart from y 160, the selected one at x 185 in light
// red, the others at x 190 in white; selected -1 for none.
void draw_menu_rows(BITMAP *target, const char *const labels[], int rows, int selected);

// One action per press: nothing while the menu's latch holds (until UP,
// DOWN and ENTER are all up), else UP or DOWN moves menu_cursor, wrapping
// over the page's rows, and sets the latch.  True when ENTER is the
// press, for the page to act on its row.
bool step_menu_cursor(const tick_command &command, int rows);

// ENTER on a row that starts the game at level 0.
void start_game_from_menu();

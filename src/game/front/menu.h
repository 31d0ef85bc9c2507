// SPDX-License-Identifier: MIT
// menu.h: the menu screen: its first page's rows, and the dispatch to the page menu_page shows.
#pragma once

struct BITMAP;

// The first page's rows, top to bottom.
enum { row_start_game = 0, row_high_score = 1, row_quit_game = 2, menu_rows = 3 };
extern const char *const menu_labels[menu_rows];

struct tick_command;

void update_menu(const tick_command &command);   // the page menu_page shows
void draw_menu(BITMAP *target);

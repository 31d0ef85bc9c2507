// SPDX-License-Identifier: MIT
// score_page.h: the menu's second page: the high-score table over the menu's picture, with "NEW GAME" and "BACK".
#pragma once

struct BITMAP;
struct tick_command;

// The page's own rows, top to bottom, below the runs it lists.
enum { row_new_game = 0, row_back = 1, score_page_rows = 2 };

// UP and DOWN wrap over the two rows, with the menu's latch; ENTER on
// "NEW GAME" starts the game at level 0 as "START GAME" does, on "BACK"
// returns to the first page with "HIGH SCORE" selected.
void update_score_page(const tick_command &command);

// The menu's picture, the table (shown_scores) in the black above it, the
// run the cursor is on marked, the rows, and under them the run note.
void draw_score_page(BITMAP *target);

// SPDX-License-Identifier: MIT
// score_page.h: the menu's second page: the high-score table over the menu's picture, with "NEW GAME" and "BACK".
#pragma once

struct BITMAP;
struct tick_command;

// UP and DOWN wrap over the two rows, with the menu's latch; ENTER on
// "NEW GAME" starts the game at level 0 as "START GAME" does, on "BACK"
// returns to the first page with "HIGH SCORE" selected.
void update_score_page(const tick_command &command);

// The menu's picture, the table (shown_scores) in the black above it, the rows.
void draw_score_page(BITMAP *target);

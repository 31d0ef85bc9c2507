// SPDX-License-Identifier: MIT
// menu.cpp: the menu's first page: UP, DOWN and ENTER with the key latch, and its drawing; the score page is its second page.
#include "front/menu.h"

#include "base/flags.h"
#include "base/tick_command.h"
#include "front/front_state.h"
#include "front/menu_picture.h"
#include "front/score_page.h"
#include "world/game.h"

const char *const menu_labels[menu_rows] = {"START GAME", "HIGH SCORE", "QUIT GAME"};

enum { row_start_game = 0, row_high_score = 1, row_quit_game = 2 };

void update_menu()
{
    if (menu_page == menu_page_scores) {
        update_score_page();
        return;
    }

    // One action per press: the latch holds until UP, DOWN and ENTER are all up.
    if (menu_key_latch == 1)
        return;

    if (key_held(game_key_up)) {
        menu_cursor = (menu_cursor == 0) ? 2 : menu_cursor - 1;
        menu_key_latch = 1;
    } else if (key_held(game_key_down)) {
        menu_cursor = (menu_cursor == 2) ? 0 : menu_cursor + 1;
        menu_key_latch = 1;
    } else if (key_held(game_key_enter) && menu_cursor == row_start_game) {
        menu_key_latch = 1;
        screen_state = screen_game;
        start_new_game();
    } else if (key_held(game_key_enter) && menu_cursor == row_high_score) {
        menu_key_latch = 1;
        menu_page = menu_page_scores;
        menu_cursor = 0;
    } else if (key_held(game_key_enter) && menu_cursor == row_quit_game) {
        game_running = 0;
    }
}

void draw_menu(BITMAP *target)
{
    if (menu_page == menu_page_scores) {
        draw_score_page(target);
        return;
    }
    draw_menu_picture(target);
    draw_menu_rows(target, menu_labels, menu_rows);
}

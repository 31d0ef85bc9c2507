// SPDX-License-Identifier: MIT
// menu.cpp: the menu's first page: UP, DOWN and ENTER with the key latch, and its drawing; the score page is its second page.
#include "game/front/menu.h"

#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/front/menu_picture.h"
#include "game/front/score_page.h"

const char *const menu_labels[menu_rows] = {"START GAME", "HIGH SCORE", "QUIT GAME"};

void update_menu(const tick_command &command)
{
    if (front.menu_page == menu_page_scores) {
        update_score_page(command);
        return;
    }

    if (!step_menu_cursor(command, menu_rows))
        return;
    if (front.menu_cursor == row_start_game) {
        start_game_from_menu();
    } else if (front.menu_cursor == row_high_score) {
        flags.menu_key_latch = 1;
        front.menu_page = menu_page_scores;
        front.menu_cursor = 0;
    } else if (front.menu_cursor == row_quit_game) {
        flags.game_running = 0;
    }
}

void draw_menu(BITMAP *target)
{
    if (front.menu_page == menu_page_scores) {
        draw_score_page(target);
        return;
    }
    draw_menu_picture(target);
    draw_menu_rows(target, menu_labels, menu_rows, front.menu_cursor);
}

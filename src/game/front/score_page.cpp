// SPDX-License-Identifier: MIT
// score_page.cpp: the score page: its two rows with the menu's latch, and the table drawn over the menu's picture.
#include "game/front/score_page.h"

#include <allegro.h>

#include <cstdio>

#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/front/menu.h"
#include "game/front/menu_picture.h"

namespace {

enum { row_new_game = 0, row_back = 1, score_page_rows = 2 };
const char *const score_page_labels[score_page_rows] = {"NEW GAME", "BACK"};

// The table stands in the black above the portrait (rows 0 to 108): the
// column heads, then one line a run; its title stands over the rows, right
// of the portrait.  Digits and capitals ink only the top seven rows of their
// cell, so the tenth run ends above the black line at y 109.
enum {
    heads_y = 6,
    first_run_y = 18,
    run_step = 9,
    rank_right = 28,    // "10" from x 12
    score_right = 92,   // seven digits from x 36
    level_centre = 120,
    name_left = 148,   // eight letters, to x 211
    date_left = 228,   // YYYY-MM-DD, to x 307
    name_shown = 8,
    title_centre = 230,   // the middle of the black right of the portrait
    title_y = 128,
    no_runs_y = 50,
};

// A line with the drop shadow of the level texts: grey one pixel right, then the colour.
void shadowed_left(BITMAP *target, int x, int y, int colour, const char *text)
{
    textprintf_ex(target, font, x + 1, y, makecol(120, 120, 120), -1, "%s", text);
    textprintf_ex(target, font, x, y, colour, -1, "%s", text);
}

void shadowed_right(BITMAP *target, int x, int y, int colour, const char *text)
{
    textprintf_right_ex(target, font, x + 1, y, makecol(120, 120, 120), -1, "%s", text);
    textprintf_right_ex(target, font, x, y, colour, -1, "%s", text);
}

void shadowed_centre(BITMAP *target, int x, int y, int colour, const char *text)
{
    textprintf_centre_ex(target, font, x + 1, y, makecol(120, 120, 120), -1, "%s", text);
    textprintf_centre_ex(target, font, x, y, colour, -1, "%s", text);
}

}   // namespace

void update_score_page(const tick_command &command)
{
    if (!step_menu_cursor(command, score_page_rows))
        return;
    if (front.menu_cursor == row_new_game) {
        start_game_from_menu();
    } else if (front.menu_cursor == row_back) {
        flags.menu_key_latch = 1;
        front.menu_page = menu_page_first;
        front.menu_cursor = row_high_score;
    }
}

void draw_score_page(BITMAP *target)
{
    draw_menu_picture(target);

    const int light_red = makecol(255, 120, 120), orange = makecol(244, 174, 11);
    shadowed_centre(target, title_centre, title_y, light_red, "HIGH SCORE");
    if (front.shown_score_count == 0) {
        shadowed_centre(target, 160, no_runs_y, orange, "No runs yet: play one!");
    } else {
        shadowed_right(target, rank_right, heads_y, light_red, "#");
        shadowed_right(target, score_right, heads_y, light_red, "SCORE");
        shadowed_centre(target, level_centre, heads_y, light_red, "LEVEL");
        shadowed_left(target, name_left, heads_y, light_red, "NAME");
        shadowed_left(target, date_left, heads_y, light_red, "DATE");
    }
    for (int i = 0; i < front.shown_score_count && i < shown_scores_most; i++) {
        const shown_score &shown = front.shown_scores[i];
        const int y = first_run_y + run_step * i;
        char text[shown_name_size + 16];
        std::snprintf(text, sizeof text, "%d", i + 1);
        shadowed_right(target, rank_right, y, orange, text);
        std::snprintf(text, sizeof text, "%d", int(shown.score));
        shadowed_right(target, score_right, y, orange, text);
        shadowed_centre(target, level_centre, y, orange, shown.level);
        std::snprintf(text, sizeof text, "%.*s", int(name_shown), shown.name);
        shadowed_left(target, name_left, y, orange, text);
        shadowed_left(target, date_left, y, orange, shown.date);
    }

    draw_menu_rows(target, score_page_labels, score_page_rows);
}

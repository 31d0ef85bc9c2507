// SPDX-License-Identifier: MIT
// score_page.cpp: the score page: its two rows with the menu's latch, and the table drawn over the menu's picture.
#include "game/front/score_page.h"

#include <allegro.h>

#include <cstdio>

#include "game/base/flags.h"
#include "game/base/run_words.h"
#include "game/front/front_state.h"
#include "game/front/menu.h"
#include "game/front/menu_picture.h"
#include "game/front/run_cursor.h"

namespace {

const char *const score_page_labels[score_page_rows] = {"NEW GAME", "BACK"};

// The table stands in the black above the portrait (rows 0 to 108): the
// column heads, then one line a run; its title stands over the rows, right
// of the portrait.  Digits and capitals ink only the top seven rows of their
// cell, so the tenth run ends above the black line at y 109.  The forty
// columns of the picture hold a run as "10 12345678 ALL 12:30 12-24 21:14
// magdalen": the date without its year and the time without its seconds.
enum {
    heads_y = 6,
    first_run_y = 18,
    run_step = 9,
    rank_right = 16,      // "10" from x 0
    score_right = 84,     // eight digits from x 20
    level_centre = 102,   // "ALL" from x 90
    length_right = 160,   // "12:30" from x 120
    date_left = 166,      // MM-DD, to x 205
    time_left = 210,      // HH:MM, to x 249
    name_left = 256,      // eight letters, to x 319
    name_shown = 8,
    title_centre = 230,   // the middle of the black right of the portrait
    title_y = 128,
    no_proof_y = 200,   // under the rows, right of the portrait
    no_runs_y = 50,
    run_note_y = 224,   // under the portrait, across the picture
};

// A length as the page's five columns hold it: "12:30" to "99:59", then
// hours and minutes ("1h40").
void length_text(char (&text)[24], int64_t ticks)
{
    const long long minutes = ticks / 60000;
    if (minutes < 100)
        std::snprintf(text, sizeof text, "%s", length_words(ticks, false).c_str());
    else
        std::snprintf(text, sizeof text, "%lldh%02lld", minutes / 60, minutes % 60);
}

// A score in the page's eight digits; one of more, in millions ("2147M").
void score_text(char (&text)[24], int32_t score)
{
    if (score < 100000000)
        std::snprintf(text, sizeof text, "%d", int(score));
    else
        std::snprintf(text, sizeof text, "%dM", int(score / 1000000));
}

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

// What watching a run came to, centred under the portrait.
void draw_run_note(BITMAP *target)
{
    if (!run_note.empty())
        shadowed_centre(target, 160, run_note_y, makecol(244, 174, 11), run_note.c_str());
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

    const int light_red = makecol(255, 120, 120), orange = makecol(244, 174, 11),
              white = makecol(255, 255, 255), grey = makecol(120, 120, 120);
    shadowed_centre(target, title_centre, title_y, light_red, "HIGH SCORE");
    if (front.shown_score_count == 0) {
        shadowed_centre(target, 160, no_runs_y, orange, "No runs yet: play one!");
    } else {
        shadowed_right(target, rank_right, heads_y, light_red, "#");
        shadowed_right(target, score_right, heads_y, light_red, "SCORE");
        shadowed_centre(target, level_centre, heads_y, light_red, "LVL");
        shadowed_right(target, length_right, heads_y, light_red, "TIME");
        shadowed_left(target, date_left, heads_y, light_red, "ENDED");
        shadowed_left(target, name_left, heads_y, light_red, "NAME");
    }
    bool unproven = false;
    for (int i = 0; i < front.shown_score_count && i < shown_scores_most; i++) {
        const shown_score &shown = front.shown_scores[i];
        const int y = first_run_y + run_step * i;
        // The run that ended last stands out in white, the one the cursor
        // is on in light red; a score its recording does not prove is grey.
        const int colour = run_line_colour(i, shown.newest ? white : orange);
        char text[24];
        std::snprintf(text, sizeof text, "%d", i + 1);
        shadowed_right(target, rank_right, y, colour, text);
        score_text(text, shown.score);
        shadowed_right(target, score_right, y, shown.proven ? colour : grey, text);
        shadowed_centre(target, level_centre, y, colour, shown.level);
        length_text(text, shown.ticks);
        shadowed_right(target, length_right, y, colour, text);
        std::snprintf(text, sizeof text, "%.5s", shown.date + 5);
        shadowed_left(target, date_left, y, colour, text);
        std::snprintf(text, sizeof text, "%.5s", shown.time);
        shadowed_left(target, time_left, y, colour, text);
        std::snprintf(text, sizeof text, "%.*s", int(name_shown), shown.name);
        shadowed_left(target, name_left, y, colour, text);
        unproven = unproven || !shown.proven;
    }
    if (unproven)
        shadowed_centre(target, title_centre, no_proof_y, grey, "GREY: NO PROOF");

    // The cursor is on a run or on a row of the page's own.
    draw_menu_rows(target, score_page_labels, score_page_rows,
                   run_cursor == no_run ? int(front.menu_cursor) : -1);
    draw_run_note(target);
}

// SPDX-License-Identifier: MIT
// run_cursor.cpp: the score page's cursor over its runs, moved by the live command before the game sees it.
#include "game/front/run_cursor.h"

#include <allegro.h>

#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/front/score_page.h"

int32_t run_cursor = no_run;
std::string run_note;

namespace {

// One action a press on the runs, as the menu's latch gives the page's own
// rows: set on a key acted on, cleared once UP, DOWN and ENTER are all up.
bool run_key_latch = false;
int32_t run_to_watch = no_run;

tick_command without_menu_keys(tick_command c)
{
    hold_key(&c, game_key_up, false);
    hold_key(&c, game_key_down, false);
    hold_key(&c, game_key_enter, false);
    return c;
}

}   // namespace

tick_command steer_run_cursor(const tick_command &c)
{
    const bool up = key_held(c, game_key_up), down = key_held(c, game_key_down),
               enter = key_held(c, game_key_enter);
    if (!up && !down && !enter)
        run_key_latch = false;
    const int32_t runs = front.shown_score_count;
    if (flags.screen_state != screen_menu || front.menu_page != menu_page_scores || runs <= 0) {
        run_cursor = no_run;
        return c;
    }

    if (run_cursor == no_run) {
        // The game's own rows, under the game's own latch: only UP from
        // "NEW GAME" and DOWN from "BACK" leave them, for the runs.
        if (flags.menu_key_latch == 1 || (!up && !down && !enter))
            return c;
        run_note.clear();
        if (up && front.menu_cursor == row_new_game)
            run_cursor = runs - 1;
        else if (!up && down && front.menu_cursor == row_back)
            run_cursor = 0;
        else
            return c;
        run_key_latch = true;
        return without_menu_keys(c);
    }

    tick_command seen = without_menu_keys(c);
    if (run_key_latch || (!up && !down && !enter))
        return seen;
    run_key_latch = true;
    run_note.clear();
    // Off the top of the runs to "BACK", off their bottom to "NEW GAME": the
    // game's cursor is still where it was when it came onto the runs.
    if (up && run_cursor > 0) {
        run_cursor--;
    } else if (up) {
        run_cursor = no_run;
        hold_key(&seen, game_key_up, front.menu_cursor == row_new_game);
    } else if (down && run_cursor < runs - 1) {
        run_cursor++;
    } else if (down) {
        run_cursor = no_run;
        hold_key(&seen, game_key_down, front.menu_cursor == row_back);
    } else {
        run_to_watch = run_cursor;
    }
    return seen;
}

int32_t take_run_to_watch()
{
    const int32_t asked = run_to_watch;
    run_to_watch = no_run;
    return asked;
}

int run_line_colour(int rank, int colour)
{
    return rank == run_cursor ? makecol(255, 120, 120) : colour;
}

void reset_run_cursor()
{
    run_cursor = no_run;
    run_note.clear();
    run_key_latch = false;
    run_to_watch = no_run;
}

// SPDX-License-Identifier: MIT
// level_texts_draw.cpp: drawing each level's briefing and result screen.
#include "game/render/level_texts_draw.h"

#include <allegro.h>

#include "game/base/bindings.h"
#include "game/world/state.h"

namespace {

enum {
    text_levels = 13,   // levels 0..12 have texts; later numbers none
    max_body_lines = 9,
    title_row = 35,
    prompt_row_1 = 205,
    prompt_row_2 = 215,
};

// Body lines fill these rows in order; only the tutorial reaches its second
// paragraph, after a blank row at 115.
const int body_rows[max_body_lines] = {55, 65, 75, 85, 95, 105, 125, 135, 145};

struct level_texts {
    const char *title;
    const char *body[max_body_lines];   // null after the last line
    bool prompt_shadow;                 // the timed levels' prompts have none
};

// The counts in the texts are the briefings' own words; they are not taken
// from the level table.  A key the player may move is named as {KEY}, its
// designed name, and shown as the player's.
const level_texts texts[text_levels] = {
    {"LEVEL 0 - TUTORIAL",
     {"Press {A} and {D} to move.", "Press {SPACE} to jump.", "Aim With The Mouse.",
      "Press MOUSE A or B to Shoot.", "Press {R} and then MOUSE A or B", "to reload the gun.",
      "When you spawn there will", "be an enemy further ahead", "just klick on it to kill it."},
     true},
    {"LEVEL 1 - THE BEGINNING", {"This time you'll face 10", "of them at the same time."}, true},
    {"LEVEL 2 - MITTHUVUDARCP", {"This time you'll face 20", "of them at the same time."}, true},
    {"LEVEL 3 - PUNY HUMANS", {"This time you'll face 30", "of them at the same time."}, true},
    {"LEVEL 4 - FREAKSHOW", {"This time you'll face 50", "of them at the same time."}, true},
    {"LEVEL 5 - TIME IS MONEY",
     {"This time you'll have to", "kill 30 of them at the", "same time within the time",
      "limit of 1min and 30sec,", "falure to do so will", "result in DEATH."},
     false},
    {"LEVEL 6 - I WANT TO SLEEP",
     {"This time you'll have to", "kill 60 of them at the", "same time within the time",
      "limit of 1min and 30sec,", "falure to do so will", "result in DEATH."},
     false},
    {"LEVEL 7 - I BEGIN TO HATE WATER",
     {"This time you'll face 50", "of them at the same time."},
     true},
    {"LEVEL 8 - CHEESE DOODLES", {"This time you'll face 50", "of them at the same time."}, true},
    {"LEVEL 9 - PHANTASIA", {"This time you'll face 50", "of them at the same time."}, true},
    {"LEVEL 10 - ROCKNROLL", {"This time you'll face 50", "of them at the same time."}, true},
    {"LEVEL 11 - ARMAGEDDON", {"This time you'll face 50", "of them at the same time."}, true},
    {"LEVEL 12 - MISSION IMPOSSIBLE",
     {"This time you'll face 500", "of them at the same time."},
     true},
};

int grey()
{
    return makecol(120, 120, 120);
}
int light_red()
{
    return makecol(255, 120, 120);
}

void centred(BITMAP *target, int x, int y, int colour, const char *text)
{
    textprintf_centre_ex(target, font, x, y, colour, -1, "%s", text);
}

void centred(BITMAP *target, int x, int y, int colour, const char *text, const key_bindings &keys)
{
    centred(target, x, y, colour, in_player_keys(text, keys).c_str());
}

// One pass over the briefing's lines: the shadows one pixel right in grey,
// or the front copies with the title and prompts in light red and the body
// in orange.
void draw_briefing_pass(BITMAP *target, const level_texts &t, const key_bindings &keys, bool shadow)
{
    const int x = shadow ? 161 : 160;
    const int heading = shadow ? grey() : light_red();
    const int body = shadow ? grey() : makecol(244, 174, 11);
    centred(target, x, title_row, heading, t.title);
    for (int i = 0; i < max_body_lines && t.body[i]; i++)
        centred(target, x, body_rows[i], body, t.body[i], keys);
    if (shadow && !t.prompt_shadow)
        return;
    centred(target, x, prompt_row_1, heading, "Press {space} when you're", keys);
    centred(target, x, prompt_row_2, heading, "ready to proceed");
}

// The briefing hides the world and the HUD under its backdrop.
void draw_briefing(BITMAP *target, const level_texts &t, const key_bindings &keys)
{
    clear_to_color(target, makecol(25, 25, 25));
    draw_briefing_pass(target, t, keys, true);
    draw_briefing_pass(target, t, keys, false);
}

// Drawn over the still game picture and its HUD.
void draw_result(BITMAP *target, const level_texts &t, const level_texts_shown &shown)
{
    centred(target, 161, title_row, grey(), t.title);
    centred(target, 160, title_row, light_red(), t.title);
    textprintf_ex(target, font, 71, 105, grey(), -1, "Total Score: %d", shown.score);
    textprintf_ex(target, font, 70, 105, light_red(), -1, "Total Score: %d", shown.score);
    // No bonus is ever computed; a level without a time limit only says so.
    if (shown.no_time_limit == 1) {
        textprintf_ex(target, font, 71, 75, grey(), -1, "Time Bonus: NONE");
        textprintf_ex(target, font, 70, 75, light_red(), -1, "Time Bonus: NONE");
    }
    centred(target, 161, prompt_row_1, grey(), "Press enter when you're");
    centred(target, 161, prompt_row_2, grey(), "ready to proceed");
    centred(target, 160, prompt_row_1, light_red(), "Press enter when you're");
    centred(target, 160, prompt_row_2, light_red(), "ready to proceed");
}

}   // namespace

bool operator==(const level_texts_shown &a, const level_texts_shown &b)
{
    return a.level == b.level && a.briefing == b.briefing && a.result == b.result &&
           a.score == b.score && a.no_time_limit == b.no_time_limit;
}

level_texts_shown level_texts_now()
{
    level_texts_shown shown;
    if (world.level < 0 || world.level >= text_levels)
        return shown;
    shown.level = world.level;
    // Tested one after the other: a cleared level still in its briefing
    // shows the result texts over the briefing.
    shown.briefing = world.briefing_active == 1;
    shown.result = world.enemies_left == 0;
    if (shown.result) {
        shown.score = world.score;
        shown.no_time_limit = world.no_time_limit;
    }
    return shown;
}

bool briefing_hides_world()
{
    return level_texts_now().briefing;
}

void draw_level_texts(BITMAP *target, const key_bindings &keys)
{
    const level_texts_shown shown = level_texts_now();
    const level_texts &t = texts[shown.level];
    if (shown.briefing)
        draw_briefing(target, t, keys);
    if (shown.result)
        draw_result(target, t, shown);
}

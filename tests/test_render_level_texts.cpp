// SPDX-License-Identifier: MIT
// test_render_level_texts.cpp: every level's briefing and result screen, their shadows and when they show.
#include "support/render_test.h"

#include <set>
#include <string>
#include <vector>

#include "game/base/bindings.h"
#include "game/render/level_texts_draw.h"
#include "game/world/state.h"

namespace {

// One line of text expected in the picture. Tests build lists of these for expect_only_lines,
// which takes a line to fill the eight rows from y to y + 7.
struct line {
    int y;
    std::string text;
    int colour;
    int left;   // the front copy's left edge; the shadow lies one pixel right
    // When false, the line's rows must hold no grey at all, so an unwanted shadow fails too.
    bool shadow;
};

class level_texts_test : public render_test {
protected:
    void SetUp() override
    {
        render_test::SetUp();
        grey = makecol(120, 120, 120);
        light_red = makecol(255, 120, 120);
        orange = makecol(244, 174, 11);
        briefing_backdrop = makecol(25, 25, 25);
    }

    int grey, light_red, orange, briefing_backdrop;

    // Centres the text on x 160, the middle of the 320-pixel picture. Lines with a fixed left edge
    // are written out by hand instead.
    line centred(int y, const std::string &text, int colour, bool shadow = true)
    {
        return {y, text, colour, centred_left(text, 160), shadow};
    }

    // Level n's briefing drawn with keys over a white picture shows exactly
    // its title, body and prompt: the body lines given, then the designed ones.
    void expect_briefing(int n, const key_bindings &keys, const std::vector<std::string> &body,
                         const std::string &prompt);

    // Each line shows exactly, its shadow under it in grey, and every other
    // row of the picture holds only the background.
    void expect_only_lines(const std::vector<line> &lines, int background)
    {
        // Rows taken up by some line, for example 35 to 42 for a title at 35. The last loop skips
        // them.
        std::set<int> rows;
        for (const line &l : lines) {
            SCOPED_TRACE(l.text);
            const area band = {0, l.y, 319, l.y + 7};
            for (int y = l.y; y <= l.y + 7; y++)
                rows.insert(y);
            EXPECT_TRUE(shows_text(back_buffer, band, l.colour, l.text, l.left, l.y));
            if (l.shadow) {
                // The front copy covers part of the shadow, so its colour is passed along as one
                // that may stand in the shadow's place.
                EXPECT_TRUE(shows_text(back_buffer, band, grey, l.text, l.left + 1, l.y, l.colour));
            } else {
                EXPECT_FALSE(colour_in(back_buffer, band, grey));
            }
        }
        for (int y = 0; y < 240; y++) {
            // A free row must have all 320 pixels in the background colour, which also proves that
            // a briefing fills the picture from edge to edge.
            if (!rows.count(y)) {
                EXPECT_EQ(count_colour(back_buffer, {0, y, 319, y}, background), 320)
                    << "row " << y;
            }
        }
    }
};

// The expected texts of one level. The title is used for the result screen too, the body for the
// briefing alone.
struct briefing_text {
    const char *title;
    std::vector<const char *> body;
};

// The argument is the complete first line, not just the number.
std::vector<const char *> face(const char *count)
{
    return {count, "of them at the same time."};
}

// Six lines, of which the argument is the second.
std::vector<const char *> timed(const char *count)
{
    return {"This time you'll have to",  count,
            "same time within the time", "limit of 1min and 30sec,",
            "falure to do so will",      "result in DEATH."};
}

// Indexed by level number, so the order matters. The strings are compared exactly with what is
// drawn, so a changed text must be changed here as well.
const briefing_text briefings[13] = {
    {"LEVEL 0 - TUTORIAL",
     {"Press A and D to move.", "Press SPACE to jump.", "Aim With The Mouse.",
      "Press MOUSE A or B to Shoot.", "Press R and then MOUSE A or B", "to reload the gun.",
      "When you spawn there will", "be an enemy further ahead", "just klick on it to kill it."}},
    {"LEVEL 1 - THE BEGINNING", face("This time you'll face 10")},
    {"LEVEL 2 - MITTHUVUDARCP", face("This time you'll face 20")},
    {"LEVEL 3 - PUNY HUMANS", face("This time you'll face 30")},
    {"LEVEL 4 - FREAKSHOW", face("This time you'll face 50")},
    {"LEVEL 5 - TIME IS MONEY", timed("kill 30 of them at the")},
    {"LEVEL 6 - I WANT TO SLEEP", timed("kill 60 of them at the")},
    {"LEVEL 7 - I BEGIN TO HATE WATER", face("This time you'll face 50")},
    {"LEVEL 8 - CHEESE DOODLES", face("This time you'll face 50")},
    {"LEVEL 9 - PHANTASIA", face("This time you'll face 50")},
    {"LEVEL 10 - ROCKNROLL", face("This time you'll face 50")},
    {"LEVEL 11 - ARMAGEDDON", face("This time you'll face 50")},
    {"LEVEL 12 - MISSION IMPOSSIBLE", face("This time you'll face 500")},
};

void level_texts_test::expect_briefing(int n, const key_bindings &keys,
                                       const std::vector<std::string> &body,
                                       const std::string &prompt)
{
    const int rows[] = {55, 65, 75, 85, 95, 105, 125, 135, 145};
    clear_to_color(back_buffer, makecol(255, 255, 255));   // the world and HUD under it
    world.level = n;
    world.briefing_active = 1;
    world.enemies_left = 7;
    draw_level_texts(back_buffer, keys);

    // The timed levels' prompts are the only lines without a shadow.
    const bool prompt_shadow = n != 5 && n != 6;
    std::vector<line> lines = {centred(35, briefings[n].title, light_red)};
    for (size_t i = 0; i < briefings[n].body.size(); i++)
        lines.push_back(centred(rows[i], i < body.size() ? body[i] : briefings[n].body[i], orange));
    lines.push_back(centred(205, prompt, light_red, prompt_shadow));
    lines.push_back(centred(215, "ready to proceed", light_red, prompt_shadow));
    expect_only_lines(lines, briefing_backdrop);
}

TEST_F(level_texts_test, every_briefing_covers_the_picture_with_its_title_body_and_prompt)
{
    for (int n = 0; n <= 12; n++) {
        SCOPED_TRACE("level " + std::to_string(n));
        expect_briefing(n, designed_key_bindings(), {}, "Press space when you're");
    }
}

key_bindings moved(std::vector<std::pair<game_key, int>> keys)
{
    key_bindings b = designed_key_bindings();
    for (const auto &[k, scancode] : keys)
        b.scancodes[k] = scancode;
    return b;
}

// The keys [keys] may move are named as the player has them; a key left
// where it was keeps the designed word, in the designed case.
TEST_F(level_texts_test, the_briefings_name_the_keys_the_player_moved)
{
    const struct {
        key_bindings keys;
        std::vector<std::string> tutorial;   // its first lines
        std::string prompt;
    } cases[] = {
        {moved({{game_key_a, KEY_Q},
                {game_key_d, KEY_E},
                {game_key_space, KEY_LSHIFT},
                {game_key_r, KEY_K}}),
         {"Press Q and E to move.", "Press LSHIFT to jump.", "Aim With The Mouse.",
          "Press MOUSE A or B to Shoot.", "Press K and then MOUSE A or B"},
         "Press LSHIFT when you're"},
        {moved({{game_key_a, KEY_D}, {game_key_d, KEY_A}}),
         {"Press D and A to move."},
         "Press space when you're"},
        // The keys no text names change no text.
        {moved({{game_key_m, KEY_N}, {game_key_f1, KEY_F2}}), {}, "Press space when you're"},
    };
    for (const auto &c : cases)
        for (int n : {0, 1, 5}) {
            SCOPED_TRACE(c.prompt + ", level " + std::to_string(n));
            expect_briefing(n, c.keys, n == 0 ? c.tutorial : std::vector<std::string>{}, c.prompt);
        }
}

// The widest line names two keys: "Press {A} and {D} to move.", 40 columns
// with two names of 10 letters, the longest the library has.
TEST_F(level_texts_test, every_keys_name_fits_the_picture_in_every_line)
{
    for (int k = 1; k < KEY_MAX; k++) {
        const std::string name = scancode_name(k);
        // SPACE where it was keeps the prompt's "space", as above.
        if (name == "?" || k == KEY_SPACE)
            continue;
        SCOPED_TRACE(name);
        ASSERT_LE(name.size(), 10u);
        const key_bindings keys =
            moved({{game_key_a, k}, {game_key_d, k}, {game_key_space, k}, {game_key_r, k}});
        expect_briefing(0, keys,
                        {"Press " + name + " and " + name + " to move.",
                         "Press " + name + " to jump.", "Aim With The Mouse.",
                         "Press MOUSE A or B to Shoot.",
                         "Press " + name + " and then MOUSE A or B"},
                        "Press " + name + " when you're");
    }
}

TEST_F(level_texts_test,
       every_result_screen_lies_over_the_game_picture_with_the_bonus_line_only_without_time_limit)
{
    world.score = 1230;
    for (int n = 0; n <= 12; n++) {
        SCOPED_TRACE("level " + std::to_string(n));
        for (uint8_t unlimited : {0, 1}) {
            clear_to_color(back_buffer, backdrop);
            world.level = n;
            world.briefing_active = 0;
            world.enemies_left = 0;
            world.no_time_limit = unlimited;
            draw_level_texts(back_buffer, designed_key_bindings());

            std::vector<line> lines = {centred(35, briefings[n].title, light_red),
                                       {105, "Total Score: 1230", light_red, 70, true},
                                       centred(205, "Press enter when you're", light_red),
                                       centred(215, "ready to proceed", light_red)};
            if (unlimited)
                lines.push_back({75, "Time Bonus: NONE", light_red, 70, true});
            expect_only_lines(lines, backdrop);
        }
    }
}

TEST_F(level_texts_test, a_cleared_level_still_in_its_briefing_shows_the_result_over_the_briefing)
{
    world.level = 1;
    world.briefing_active = 1;
    world.enemies_left = 0;
    world.score = 40;
    draw_level_texts(back_buffer, designed_key_bindings());
    EXPECT_EQ(getpixel(back_buffer, 0, 0), briefing_backdrop);
    const area band = {0, 105, 319, 112};
    EXPECT_TRUE(shows_text(back_buffer, band, light_red, "Total Score: 40", 70, 105));
    EXPECT_TRUE(colour_in(back_buffer, {0, 55, 319, 62}, orange));
}

TEST_F(level_texts_test, while_playing_and_after_level_12_no_texts_are_drawn)
{
    const struct {
        int level;
        uint8_t briefing;
        int left;
    } cases[] = {{3, 0, 12}, {13, 1, 0}, {13, 0, 0}, {14, 1, 0}, {100, 0, 0}};
    for (const auto &c : cases) {
        world.level = c.level;
        world.briefing_active = c.briefing;
        world.enemies_left = c.left;
        draw_level_texts(back_buffer, designed_key_bindings());
        EXPECT_EQ(count_colour(back_buffer, whole_picture, backdrop), 320 * 240)
            << "level " << c.level;
    }
}

}   // namespace

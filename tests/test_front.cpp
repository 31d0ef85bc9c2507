// SPDX-License-Identifier: MIT
// test_front.cpp: the intro's prompt, scroll, story and exit, the menu's keys, latch and drawing, and its score page.
#include "support/headless.h"
#include "support/pixels.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "game/base/bindings.h"
#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/front/intro.h"
#include "game/front/menu.h"
#include "game/tick.h"
#include "game/world/state.h"
#include "program/loop.h"
#include "recording/checkpoint.h"

namespace {

using front_test = screen_test;

TEST_F(front_test, the_prompt_climbs_and_falls_one_level_every_third_tick_in_a_930_tick_cycle)
{
    int previous = front.title_glow, last_change = 0;
    for (int t = 1; t <= 2000; t++) {
        update_intro(held_command());
        ASSERT_GE(front.title_glow, 100);
        ASSERT_LE(front.title_glow, 255);
        if (front.title_glow != previous) {
            ASSERT_EQ(std::abs(front.title_glow - previous), 1);
            ASSERT_GE(t - last_change, 3) << "tick " << t;
            last_change = t;
            previous = front.title_glow;
        }
        if (t == 465) {
            EXPECT_EQ(front.title_glow, 255);
            EXPECT_EQ(front.title_glow_rising, 0);
        }
        if (t == 930) {
            EXPECT_EQ(front.title_glow, 100);
            EXPECT_EQ(front.title_glow_rising, 1);
        }
    }
}

TEST_F(front_test, the_scroll_falls_by_0_007_a_tick_in_single_precision)
{
    float expected = 0.0f;
    for (int t = 0; t < 1000; t++) {
        update_intro(held_command());
        expected = static_cast<float>(expected - 0.007);
    }
    EXPECT_EQ(front.intro_scroll, expected);
    EXPECT_NEAR(front.intro_scroll, -7.0, 0.01);
}

TEST_F(front_test, space_held_leaves_the_intro_at_once_and_paints_the_backdrop)
{
    hold(game_key_space);
    play(1);
    EXPECT_EQ(flags.screen_state, screen_menu);
    for (int x : {0, 50, 99}) {
        EXPECT_EQ(getpixel(menu_backdrop, x, 0), makecol(57, 100, 100));
        EXPECT_EQ(getpixel(menu_backdrop, x, 50), makecol(157, 100, 100));
        EXPECT_EQ(getpixel(menu_backdrop, x, 99), makecol(255, 100, 100));
    }
}

TEST_F(front_test, nothing_but_space_ends_the_intro)
{
    play(200000);
    EXPECT_EQ(flags.screen_state, screen_intro);
    EXPECT_LT(front.intro_scroll, -868.0f);
}

TEST_F(front_test, the_story_fits_the_picture_and_the_accent_dots_stand_over_an_o)
{
    for (int i = 0; i < story_line_count; i++) {
        // 40 letters of 8 pixels fill the 320 pixels of the picture.
        EXPECT_LE(std::strlen(story_lines[i]), 40u) << story_lines[i];
        EXPECT_GT(std::strlen(story_lines[i]), 0u);
    }
    const int left = 160 - text_length(font, credit_line) / 2;
    ASSERT_EQ((280 - left) % 8, 0) << "the dot at x 280 must start a letter's cell";
    EXPECT_EQ(credit_line[(280 - left) / 8], 'o');
    EXPECT_LE(std::strlen(credit_line), 40u);
}

TEST_F(front_test, the_first_frame_shows_tag_and_title_and_the_story_below_the_edge)
{
    draw_frame(back_buffer);
    const int red = makecol(255, 100, 100);
    EXPECT_TRUE(colour_in(back_buffer, {130, 210, 190, 217}, red));   // tag
    // The two rows between tag and title must be free of their shared red, so that the checks
    // above and below can't both be met by one text.
    EXPECT_FALSE(colour_in(back_buffer, {130, 218, 190, 219}, red));
    EXPECT_TRUE(colour_in(back_buffer, {120, 220, 200, 227}, red));   // title
    // Searches the whole picture for the colour of the story: its first line starts at y 270,
    // below the last row, 239.
    EXPECT_FALSE(colour_in(back_buffer, {0, 0, 319, 239}, makecol(244, 169, 11)));
    EXPECT_TRUE(colour_in(back_buffer, {30, 225, 290, 232},
                          makecol(100, 100, 100)));   // prompt at its first grey
}

TEST_F(front_test, the_prompt_names_the_key_that_leaves_the_intro_as_the_player_has_it)
{
    front.intro_scroll = -500.0f;   // the story and the title far above the prompt
    front.title_glow = 200;
    key_bindings moved = designed_key_bindings();
    moved.scancodes[game_key_space] = KEY_LSHIFT;
    const struct {
        key_bindings keys;
        std::string prompt;
    } cases[] = {{designed_key_bindings(), "- PRESS [SPACE] TO SKIP INTRO -"},
                 {moved, "- PRESS [LSHIFT] TO SKIP INTRO -"}};
    for (const auto &c : cases) {
        clear_to_color(back_buffer, 0);
        draw_intro(back_buffer, c.keys);
        EXPECT_TRUE(shows_text(back_buffer, {0, 225, 319, 232}, makecol(200, 200, 200), c.prompt,
                               centred_left(c.prompt, 160), 225));
    }
}

TEST_F(front_test, story_lines_show_a_fringe_on_the_left_of_their_face)
{
    front.intro_scroll = -100.0f;   // the first story line's top at y 170
    draw_frame(back_buffer);
    const int face = makecol(244, 169, 11), fringe = makecol(100, 100, 200);
    EXPECT_TRUE(colour_in(back_buffer, {0, 170, 319, 177}, face));
    EXPECT_FALSE(colour_in(back_buffer, {0, 160, 319, 169}, face));
    // Every run of face pixels has a fringe pixel just left of it.
    for (int y = 170; y <= 177; y++) {
        for (int x = 1; x < 320; x++) {
            if (getpixel(back_buffer, x, y) == face && getpixel(back_buffer, x - 1, y) != face) {
                EXPECT_EQ(getpixel(back_buffer, x - 1, y), fringe) << x << "," << y;
            }
        }
    }
}

TEST_F(front_test, an_element_just_above_the_top_edge_is_truncated_to_row_0)
{
    front.intro_scroll = -210.5f;   // the tag's sum is -0.5, drawn at y 0
    draw_frame(back_buffer);
    // The brackets' and letters' seventh rows reach row 6 only when drawn at y 0.
    EXPECT_TRUE(colour_in(back_buffer, {130, 6, 190, 6}, makecol(255, 100, 100)));
}

TEST_F(front_test, up_and_down_wrap_and_up_wins_when_both_are_held)
{
    struct {
        int from;
        bool up, down;
        int to;
    } cases[] = {
        {0, true, false, 2}, {1, true, false, 0}, {2, true, false, 1},
        {0, false, true, 1}, {2, false, true, 0}, {1, true, true, 0},
    };
    for (auto c : cases) {
        front.menu_cursor = c.from;
        flags.menu_key_latch = 0;
        release_all_keys();
        hold(game_key_up, c.up);
        hold(game_key_down, c.down);
        update_menu(held_command());
        EXPECT_EQ(front.menu_cursor, c.to)
            << "from " << c.from << " up " << c.up << " down " << c.down;
        EXPECT_EQ(flags.menu_key_latch, 1);
    }
}

TEST_F(front_test, a_held_key_moves_the_selection_once)
{
    flags.screen_state = screen_menu;
    hold(game_key_down);
    play(500);
    EXPECT_EQ(front.menu_cursor, 1);
    hold(game_key_down, false);
    play(1);
    hold(game_key_down);
    play(1);
    EXPECT_EQ(front.menu_cursor, 2);
}

TEST_F(front_test, enter_on_high_score_opens_the_score_page_and_sets_the_latch)
{
    flags.screen_state = screen_menu;
    front.menu_cursor = 1;
    hold(game_key_enter);
    play(1);
    EXPECT_EQ(front.menu_page, menu_page_scores);
    EXPECT_EQ(front.menu_cursor, 0) << "the page opens on NEW GAME";
    EXPECT_EQ(flags.menu_key_latch, 1);
    EXPECT_EQ(flags.screen_state, screen_menu);

    hold(game_key_down);   // ENTER still held: the latch holds every key
    play(100);
    EXPECT_EQ(front.menu_cursor, 0);
    EXPECT_EQ(flags.screen_state, screen_menu);
}

TEST_F(front_test, start_game_starts_level_0_with_score_0_in_the_same_tick)
{
    flags.screen_state = screen_menu;
    world.score = 1234;
    world.level = 7;
    hold(game_key_enter);
    play(1);
    EXPECT_EQ(flags.screen_state, screen_game);
    EXPECT_EQ(world.level, 0);
    EXPECT_EQ(world.score, 0);
    EXPECT_EQ(world.level_start_pending, 0);
}

TEST_F(front_test, the_selected_row_stands_out_left_in_light_red)
{
    hold(game_key_space);
    play(1);   // paints the backdrop
    front.menu_cursor = 1;
    draw_frame(back_buffer);
    const int white = makecol(255, 255, 255), light_red = makecol(255, 120, 120);
    EXPECT_TRUE(colour_in(back_buffer, {190, 160, 270, 167}, white));
    EXPECT_FALSE(colour_in(back_buffer, {185, 160, 189, 167}, white));
    EXPECT_TRUE(colour_in(back_buffer, {185, 170, 265, 177}, light_red));
    EXPECT_FALSE(colour_in(back_buffer, {185, 170, 319, 177}, white));
    EXPECT_TRUE(colour_in(back_buffer, {190, 180, 270, 187}, white));
    // The black bar and top line cover the backdrop's left columns and top row.
    const int black = makecol(0, 0, 0);
    for (int x = 39; x <= 44; x++)
        EXPECT_EQ(getpixel(back_buffer, x, 200), black);
    for (int x = 39; x <= 200; x += 7)
        EXPECT_EQ(getpixel(back_buffer, x, 109), black);
}

// The score page open, as ENTER on "HIGH SCORE" leaves it, the latch let go.
void open_score_page()
{
    flags.screen_state = screen_menu;
    front.menu_page = menu_page_scores;
    front.menu_cursor = 0;
    flags.menu_key_latch = 0;
    release_all_keys();
}

TEST_F(front_test, the_score_page_rows_wrap_under_the_menus_latch)
{
    struct {
        int from;
        bool up, down;
        int to;
    } cases[] = {
        {0, true, false, 1}, {1, true, false, 0}, {0, false, true, 1},
        {1, false, true, 0}, {0, true, true, 1},
    };
    for (auto c : cases) {
        open_score_page();
        front.menu_cursor = c.from;
        hold(game_key_up, c.up);
        hold(game_key_down, c.down);
        play(1);
        EXPECT_EQ(front.menu_cursor, c.to)
            << "from " << c.from << " up " << c.up << " down " << c.down;
        play(100);
        EXPECT_EQ(front.menu_cursor, c.to) << "a held key moved it again";
    }
}

TEST_F(front_test, new_game_starts_level_0_as_start_game_does)
{
    // START GAME on the first page, and NEW GAME on the score page, each
    // from program start, then the same ticks of play: the same game.
    double values[2][checkpoint_value_count];
    for (int way = 0; way < 2; way++) {
        start_program_again();
        flags.screen_state = screen_menu;
        if (way == 1)
            open_score_page();
        world.score = 1234;
        hold(game_key_enter);
        play(1);
        EXPECT_EQ(flags.screen_state, screen_game);
        EXPECT_EQ(world.level, 0);
        EXPECT_EQ(world.score, 0);
        EXPECT_EQ(flags.menu_key_latch, 1);
        release_all_keys();
        end_briefing();
        hold(game_key_d);
        play(2000);
        read_checkpoint_values(values[way]);
    }
    for (int v = 0; v < checkpoint_value_count; v++)
        EXPECT_EQ(values[0][v], values[1][v]) << checkpoint_values[v].name;
}

TEST_F(front_test, back_returns_to_high_score_and_sets_the_latch)
{
    open_score_page();
    front.menu_cursor = 1;
    hold(game_key_enter);
    play(1);
    EXPECT_EQ(front.menu_page, menu_page_first);
    EXPECT_EQ(front.menu_cursor, 1);
    EXPECT_EQ(flags.menu_key_latch, 1);
    play(100);
    EXPECT_EQ(front.menu_page, menu_page_first) << "ENTER held opened the page again";

    hold(game_key_enter, false);
    play(1);
    hold(game_key_enter);
    play(1);
    EXPECT_EQ(front.menu_page, menu_page_scores);
}

TEST_F(front_test, the_score_page_keeps_the_menus_picture_and_draws_its_table_above_it)
{
    hold(game_key_space);
    play(1);   // paints the backdrop
    release_all_keys();
    BITMAP *first_page = create_bitmap(320, 240);
    draw_frame(back_buffer);
    blit(back_buffer, first_page, 0, 0, 0, 0, 320, 240);

    const int orange = makecol(244, 174, 11), white = makecol(255, 255, 255),
              light_red = makecol(255, 120, 120);
    for (int runs : {0, 1, 10}) {
        open_score_page();
        front.shown_score_count = runs;
        for (int i = 0; i < runs; i++)
            front.shown_scores[i] = {99999 - i,  "ALL", "magdalena", "2026-12-23",
                                     "21:14:02", 61000, 1,           0};
        draw_frame(back_buffer);
        // The backdrop, the portrait, the bar and the line are the first page's.
        for (int y = 109; y < 240; y++)
            for (int x = 0; x < 150; x++)
                ASSERT_EQ(getpixel(back_buffer, x, y), getpixel(first_page, x, y))
                    << runs << " runs: " << x << "," << y;
        // NEW GAME selected, BACK in white, nothing where QUIT GAME was.
        EXPECT_TRUE(colour_in(back_buffer, {185, 160, 250, 167}, light_red));
        EXPECT_TRUE(colour_in(back_buffer, {190, 170, 220, 177}, white));
        EXPECT_FALSE(colour_in(back_buffer, {150, 178, 319, 239}, white));
        // One line a run, in the black above the portrait, or the line that says there are none.
        if (runs == 0) {
            EXPECT_TRUE(colour_in(back_buffer, {0, 50, 319, 57}, orange));
            EXPECT_FALSE(colour_in(back_buffer, {0, 0, 319, 49}, orange));
            EXPECT_FALSE(colour_in(back_buffer, {0, 58, 319, 108}, orange));
        }
        for (int i = 0; i < runs; i++)
            EXPECT_TRUE(colour_in(back_buffer, {0, 18 + 9 * i, 319, 24 + 9 * i}, orange))
                << runs << " runs, line " << i;
        if (runs > 0) {
            EXPECT_FALSE(colour_in(back_buffer, {0, 18 + 9 * runs, 319, 108}, orange)) << runs;
        }
    }
    destroy_bitmap(first_page);
}

// The first and last column in a run's line (rows y to y + 8) where two pictures differ.
struct columns {
    int first = 320, last = -1;
};
columns changed_columns(BITMAP *a, BITMAP *b, int y)
{
    columns c;
    for (int x = 0; x < 320; x++)
        for (int row = y; row < y + 9; row++)
            if (getpixel(a, x, row) != getpixel(b, x, row)) {
                c.first = std::min(c.first, x);
                c.last = std::max(c.last, x);
            }
    return c;
}

TEST_F(front_test, a_run_shows_its_score_level_length_date_time_and_name_each_apart_in_40_columns)
{
    hold(game_key_space);
    play(1);
    release_all_keys();
    open_score_page();
    const shown_score least = {1, "0", "a", "2026-01-01", "00:00:00", 0, 1, 0};
    front.shown_score_count = shown_scores_most;
    for (shown_score &shown : front.shown_scores)
        shown = least;
    BITMAP *base = create_bitmap(320, 240);
    draw_frame(base);

    // Each field of the tenth run at its widest, one at a time.
    const int y = 18 + 9 * 9;
    shown_score &tenth = front.shown_scores[9];
    const struct {
        const char *field;
        std::function<void()> widen;
    } fields[] = {
        {"score", [&] { tenth.score = 99999999; }},
        {"level", [&] { std::strcpy(tenth.level, "ALL"); }},
        {"length", [&] { tenth.ticks = 99 * 60000 + 59000; }},
        {"date", [&] { std::strcpy(tenth.date, "2026-12-28"); }},
        {"time of day", [&] { std::strcpy(tenth.time, "23:58:58"); }},
        {"name", [&] { std::strcpy(tenth.name, "mmmmmmmm and more"); }},
    };
    // The rank "10" is all that is drawn left of x 40 in the narrowest line.
    columns before;
    for (int x = 0; x < 40; x++)
        for (int row = y; row < y + 9; row++)
            if (getpixel(base, x, row) != makecol(0, 0, 0))
                before.last = std::max(before.last, x);
    ASSERT_GE(before.last, 0);
    for (const auto &f : fields) {
        tenth = least;
        f.widen();
        draw_frame(back_buffer);
        const columns field = changed_columns(base, back_buffer, y);
        ASSERT_LE(field.first, field.last) << f.field << " is not shown";
        EXPECT_GE(field.first, before.last + 3) << f.field << " runs into what stands before it";
        EXPECT_LE(field.last, 319) << f.field;
        before = field;
    }
    tenth = least;
    destroy_bitmap(base);
}

TEST_F(front_test, the_run_that_ended_last_is_white_and_a_score_without_proof_is_grey)
{
    hold(game_key_space);
    play(1);
    release_all_keys();
    open_score_page();
    const int orange = makecol(244, 174, 11), white = makecol(255, 255, 255),
              grey = makecol(120, 120, 120);
    const area legend = {150, 190, 319, 215};
    front.shown_score_count = shown_scores_most;
    for (int i = 0; i < shown_scores_most; i++)
        front.shown_scores[i] = {99999999 - i, "12", "ada", "2026-12-23", "21:14:02", 61000, 1, 0};
    draw_frame(back_buffer);
    EXPECT_FALSE(colour_in(back_buffer, {0, 0, 319, 108}, white));
    EXPECT_FALSE(colour_in(back_buffer, legend, grey));

    front.shown_scores[3].newest = 1;
    front.shown_scores[5].proven = 0;
    draw_frame(back_buffer);
    for (int i = 0; i < shown_scores_most; i++) {
        const int y = 18 + 9 * i;
        EXPECT_EQ(colour_in(back_buffer, {0, y, 319, y + 6}, white), i == 3) << i;
        // The score's eight digits end at the same place on every line.
        const area score = {20, y, 84, y + 6};
        EXPECT_EQ(colour_in(back_buffer, score, orange), i != 3 && i != 5) << i;
        EXPECT_EQ(count_colour(back_buffer, score, grey) > 100, i == 5) << i;
    }
    // Under the rows, the page says what grey means.
    EXPECT_TRUE(colour_in(back_buffer, legend, grey));
}

}   // namespace

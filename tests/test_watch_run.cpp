// SPDX-License-Identifier: MIT
// test_watch_run.cpp: the score page's cursor over its runs, and a run of the table watched inside the program: the page back as it was, the table and the program's own run untouched.
#include "support/headless.h"
#include "support/pixels.h"
#include "support/recordings.h"

#include <filesystem>
#include <optional>
#include <string>

#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/front/run_cursor.h"
#include "game/front/score_page.h"
#include "game/tick.h"
#include "game/world/state.h"
#include "platform/i_input.h"
#include "platform/i_quit.h"
#include "platform/i_tick_clock.h"
#include "program/loop.h"
#include "program/watch_run.h"
#include "recording/recorder.h"
#include "recording/snapshot.h"
#include "recording/verify.h"
#include "recording/viewer.h"
#include "scores/run_entry.h"

namespace {

// The score page open with three runs listed, as ENTER on "HIGH SCORE" leaves it.
void open_page_of_three()
{
    flags.screen_state = screen_menu;
    front.menu_page = menu_page_scores;
    front.menu_cursor = row_new_game;
    front.shown_score_count = 3;
    for (int i = 0; i < 3; i++)
        front.shown_scores[i] = {300 - 100 * i, "1", "ada", "2026-12-23"};
}

// Ticks of the command held, through the page's cursor, as live play hands it on.
void play_on_page(int ticks)
{
    for (int t = 0; t < ticks; t++)
        play_tick(steer_run_cursor(held_command()));
}

// One press of a game key, a tick down and a tick up.
void press_on_page(game_key k)
{
    hold(k);
    play_on_page(1);
    hold(k, false);
    play_on_page(1);
}

using run_cursor_test = screen_test;

TEST_F(run_cursor_test, up_and_down_go_over_the_runs_and_the_game_sees_only_its_two_rows)
{
    open_page_of_three();
    // Each press, and where the cursor stands after it: on a run, or the
    // game's own row.
    struct {
        game_key key;
        int run;
        int row;
    } steps[] = {
        {game_key_up, 2, row_new_game},      {game_key_up, 1, row_new_game},
        {game_key_up, 0, row_new_game},      {game_key_up, no_run, row_back},
        {game_key_up, no_run, row_new_game}, {game_key_down, no_run, row_back},
        {game_key_down, 0, row_back},        {game_key_down, 1, row_back},
        {game_key_down, 2, row_back},        {game_key_down, no_run, row_new_game},
        {game_key_up, 2, row_new_game},      {game_key_down, no_run, row_new_game},
    };
    int step = 0;
    for (const auto &s : steps) {
        press_on_page(s.key);
        EXPECT_EQ(run_cursor, s.run) << "step " << step;
        EXPECT_EQ(front.menu_cursor, s.row) << "step " << step;
        EXPECT_EQ(front.menu_page, menu_page_scores) << "step " << step;
        step++;
    }

    // Held, a key moves the cursor once; ENTER on a run asks for it and
    // never reaches the game.
    hold(game_key_up);
    play_on_page(100);
    EXPECT_EQ(run_cursor, 2);
    hold(game_key_up, false);
    play_on_page(1);
    press_on_page(game_key_up);
    hold(game_key_enter);
    for (int t = 0; t < 100; t++) {
        const tick_command seen = steer_run_cursor(held_command());
        EXPECT_FALSE(key_held(seen, game_key_enter));
        play_tick(seen);
    }
    EXPECT_EQ(take_run_to_watch(), 1);
    EXPECT_EQ(take_run_to_watch(), no_run) << "asked once a press";
    EXPECT_EQ(flags.screen_state, screen_menu);
    EXPECT_EQ(front.menu_page, menu_page_scores);

    // Without runs, and on other screens, the command goes to the game as it is.
    release_all_keys();
    front.shown_score_count = 0;
    press_on_page(game_key_up);
    EXPECT_EQ(run_cursor, no_run);
    EXPECT_EQ(front.menu_cursor, row_back);
}

TEST_F(run_cursor_test, the_run_under_the_cursor_is_in_light_red_as_the_menus_selected_row)
{
    hold(game_key_space);
    play(1);   // paints the backdrop
    release_all_keys();
    open_page_of_three();
    press_on_page(game_key_up);
    press_on_page(game_key_up);
    ASSERT_EQ(run_cursor, 1);
    run_note = "Run 2's recording is missing.";
    draw_screen(back_buffer, held_command());

    const int orange = makecol(244, 174, 11), light_red = makecol(255, 120, 120),
              white = makecol(255, 255, 255);
    EXPECT_TRUE(colour_in(back_buffer, {0, 27, 319, 33}, light_red));
    EXPECT_FALSE(colour_in(back_buffer, {0, 27, 319, 33}, orange));
    for (int line : {0, 2})
        EXPECT_TRUE(colour_in(back_buffer, {0, 18 + 9 * line, 319, 24 + 9 * line}, orange)) << line;
    // Neither of the page's own rows is selected.
    EXPECT_FALSE(colour_in(back_buffer, {150, 160, 319, 177}, light_red));
    EXPECT_TRUE(colour_in(back_buffer, {190, 160, 250, 167}, white));
    // The note, in one line under the portrait.
    EXPECT_TRUE(shows_text(back_buffer, {0, 212, 319, 239}, orange, run_note,
                           centred_left(run_note, 160), 224));
}

// A table of five runs kept in a folder of the test's own: the first with
// the recording of levels 0 to 2, the others with one that is missing, one
// that goes its own way, none, and one that is no recording.
class watch_test : public screen_test {
protected:
    void SetUp() override
    {
        screen_test::SetUp();
        ASSERT_FALSE(base_.empty());
        data_home_.emplace("XDG_DATA_HOME", base_.c_str());
        std::filesystem::create_directories(folder_);
        write_file(folder_ + "/levels.rec", read_file(levels_0_to_2_path));
        std::string changed = read_file(levels_0_to_2_path);
        changed.replace(changed.find("check score 110\n"), 15, "check score 120");
        write_file(folder_ + "/changed.rec", changed);
        write_file(folder_ + "/junk.rec", "not a recording\n");
        write_file(folder_ + "/scores.txt", "krellwick-scores 1\n"
                                            "run 500 2 16000 2026-12-23 14:05:09 levels.rec ada\n"
                                            "run 400 2 16000 2026-12-22 14:05:09 gone.rec bob\n"
                                            "run 300 2 16000 2026-12-21 14:05:09 changed.rec cy\n"
                                            "run 200 2 16000 2026-12-20 14:05:09 - dee\n"
                                            "run 100 2 16000 2026-12-19 14:05:09 junk.rec eve\n"
                                            "end 5\n");
        table_ = read_file(folder_ + "/scores.txt");
        show_kept_scores();
        ASSERT_EQ(front.shown_score_count, 5);
    }
    void TearDown() override
    {
        quit_request.store(0);
        data_home_.reset();
        reset_recording();
        screen_test::TearDown();
    }

    // A key of the keyboard pressed and let go, a tick each, through the loop's own tick.
    void press(int scancode)
    {
        hold_device_key(scancode);
        run_ticks(1);
        hold_device_key(scancode, false);
        run_ticks(1);
        live_ticks_ += 2;
    }

    // From the intro to the score page, by the keys, as a player gets there.
    void to_the_page()
    {
        press(KEY_SPACE);
        press(KEY_DOWN);
        press(KEY_ENTER);
        ASSERT_EQ(front.menu_page, menu_page_scores);
        ASSERT_EQ(front.menu_cursor, row_new_game);
    }

    // The cursor onto run `rank` (0 the best), from "NEW GAME": up from the last run.
    void to_run(int rank)
    {
        for (int k = front.shown_score_count; k > rank; k--)
            press(KEY_UP);
        ASSERT_EQ(run_cursor, rank);
    }

    // One pass of the loop with the clock giving it `ticks`; false once it ends.
    static bool pass(int ticks)
    {
        tick_counter = ticks;
        return run_loop_pass();
    }

    const temp_folder made_;
    const std::string base_ = made_.path, folder_ = base_ + "/krellwick";
    std::optional<scoped_env> data_home_;
    std::string table_;
    int64_t live_ticks_ = 0;
};

TEST_F(watch_test, a_watched_run_plays_to_its_end_and_the_page_comes_back_as_it_was)
{
    to_the_page();
    to_run(0);
    // Well over a second on the runs, so that a checkpoint of the run being
    // recorded falls there.
    run_ticks(1500);
    live_ticks_ += 1500;
    press(KEY_ENTER);
    game_snapshot own;
    take_snapshot(&own);

    ASSERT_TRUE(begin_watching());
    EXPECT_TRUE(recording_plays());
    EXPECT_EQ(flags.screen_state, screen_intro);
    int passes = 0;
    while (pass(1000))
        passes++;
    EXPECT_EQ(recording_ticks_played(), 16134);
    EXPECT_GE(passes, 16);
    end_watching();

    game_snapshot back;
    take_snapshot(&back);
    EXPECT_EQ(first_difference(back, own), "");
    EXPECT_FALSE(recording_plays());
    EXPECT_EQ(run_cursor, 0);
    EXPECT_EQ(run_note, "");
    EXPECT_EQ(read_file(folder_ + "/scores.txt"), table_);

    // The program's own run goes on: DOWN past the runs to "NEW GAME", a game played.
    while (run_cursor != no_run)
        press(KEY_DOWN);
    ASSERT_EQ(front.menu_cursor, row_new_game);
    press(KEY_ENTER);
    ASSERT_EQ(flags.screen_state, screen_game);
    press(KEY_SPACE);
    hold_device_key(KEY_D);
    run_ticks(2500);
    live_ticks_ += 2500;
    release_all_keys();
    const int32_t score = world.score;
    const float x = world.player_x;
    ASSERT_EQ(
        capture_streams([](std::FILE *out, std::FILE *err) { finish_recording(out, err); }).err,
        "");

    // Its recording holds its own ticks alone, and plays the same where the
    // table is empty.
    ASSERT_NE(kept_recording(), nullptr);
    const std::string text = *kept_recording();
    EXPECT_NE(text.find("\nend " + std::to_string(live_ticks_) + "\n"), std::string::npos)
        << text.substr(text.size() - 40);
    const temp_folder other;
    write_file(other.path + "/own.rec", text);
    start_program_again();
    front.shown_score_count = 0;
    const streams_text said = capture_streams([&](std::FILE *out, std::FILE *err) {
        EXPECT_EQ(verify_recording(other.path + "/own.rec", out, err), 0);
    });
    EXPECT_EQ(said.err, "");
    EXPECT_EQ(world.score, score);
    EXPECT_EQ(world.player_x, x);
}

TEST_F(watch_test, a_run_that_cannot_be_watched_says_so_under_the_page_and_stays_listed)
{
    struct {
        int rank;
        const char *note;
    } cases[] = {
        {1, "Run 2's recording is missing."},
        {3, "Run 4 keeps no recording."},
        {4, "Run 5's recording cannot be played."},
    };
    to_the_page();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.note);
        to_run(c.rank);
        press(KEY_ENTER);
        game_snapshot own;
        take_snapshot(&own);
        EXPECT_FALSE(begin_watching());
        EXPECT_EQ(run_note, c.note);
        EXPECT_FALSE(recording_plays());
        game_snapshot after;
        take_snapshot(&after);
        EXPECT_EQ(first_difference(after, own), "");
        EXPECT_EQ(front.shown_score_count, 5);
        // The next key clears it.
        press(KEY_DOWN);
        EXPECT_EQ(run_note, "");
        while (run_cursor != no_run)
            press(KEY_DOWN);
    }

    // One that goes its own way plays to that tick and says so when the page comes back.
    to_run(2);
    press(KEY_ENTER);
    ASSERT_TRUE(begin_watching());
    while (pass(1000)) {
    }
    EXPECT_EQ(recording_ticks_played(), 10166);
    end_watching();
    EXPECT_EQ(run_note, "Run 3's recording went its own way.");
    EXPECT_EQ(run_cursor, 2);
    EXPECT_EQ(read_file(folder_ + "/scores.txt"), table_);
}

TEST_F(watch_test, esc_ends_the_watch_but_not_the_page_and_the_close_button_ends_both)
{
    to_the_page();
    to_run(0);
    press(KEY_ENTER);
    ASSERT_TRUE(begin_watching());
    ASSERT_TRUE(pass(3000));
    hold_device_key(KEY_ESC);
    EXPECT_FALSE(pass(14));
    end_watching();
    EXPECT_FALSE(recording_plays());
    // The ESC still held is the watch's: the page goes on until it is let go and pressed again.
    EXPECT_TRUE(pass(14));
    EXPECT_TRUE(pass(14));
    hold_device_key(KEY_ESC, false);
    EXPECT_TRUE(pass(14));
    hold_device_key(KEY_ESC);
    EXPECT_FALSE(pass(14));
    hold_device_key(KEY_ESC, false);

    press(KEY_ENTER);
    ASSERT_TRUE(begin_watching());
    ASSERT_TRUE(pass(3000));
    quit_request.store(quit_by_close);
    EXPECT_FALSE(pass(14));
    end_watching();
    EXPECT_EQ(flags.screen_state, screen_menu);
    EXPECT_FALSE(pass(14)) << "the close button ends the program too";
}

TEST_F(watch_test, keys_tapped_for_the_viewer_do_not_reach_the_page)
{
    // The keyboard's presses are noted as they come, as the program has them.
    i_note_key_presses();
    to_the_page();
    to_run(0);
    press(KEY_ENTER);
    ASSERT_TRUE(begin_watching());
    ASSERT_TRUE(pass(1000));
    // ENTER and UP tapped while the run plays, then ESC, tapped too, ends it.
    for (int scancode : {KEY_ENTER, KEY_UP, KEY_ESC}) {
        keyboard_lowlevel_callback(scancode);
        keyboard_lowlevel_callback(scancode | 0x80);
    }
    EXPECT_FALSE(pass(14));
    end_watching();

    run_ticks(10);
    EXPECT_EQ(take_run_to_watch(), no_run);
    EXPECT_EQ(run_cursor, 0);
    EXPECT_TRUE(pass(14)) << "the ESC that ended the watch ended the page";
    keyboard_lowlevel_callback = nullptr;
}

}   // namespace

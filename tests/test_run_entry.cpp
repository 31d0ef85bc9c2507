// SPDX-License-Identifier: MIT
// test_run_entry.cpp: the program's own run entered at its end, never a replay's; the proof of each run; --verify and --scores; the table on the score page.
#include "support/headless.h"
#include "support/recordings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/world/state.h"
#include "program/loop.h"
#include "recording/recorder.h"
#include "recording/recording_format.h"
#include "recording/verify.h"
#include "scores/run_entry.h"
#include "scores/run_proof.h"
#include "scores/score_keeper.h"
#include "scores/score_table.h"

namespace {

// Every test keeps its table in a folder of its own, named by XDG_DATA_HOME.
class run_entry_test : public screen_test {
protected:
    // The variable is set after the base fixture's SetUp, and only once the folder's path is known
    // not to be empty. A failed ASSERT here ends SetUp and keeps the test body from running, so no
    // run is entered under some other data home.
    void SetUp() override
    {
        screen_test::SetUp();
        ASSERT_FALSE(base_.empty());
        data_home_.emplace("XDG_DATA_HOME", base_.c_str());
    }
    // data_home_ is an optional so that the override can end here, while the folder it names still
    // exists; made_ goes later, with the fixture object.
    void TearDown() override
    {
        data_home_.reset();
        reset_recording();
        screen_test::TearDown();
    }

    // The input of levels 0 to 2, tick by tick, as the devices would give it.
    static std::vector<tick_command> levels_0_to_2()
    {
        // load_recording answers with the problem, so an empty string means success. A failure is
        // reported here but does not stop the caller, which then plays whatever was loaded.
        recording r;
        EXPECT_EQ(load_recording(levels_0_to_2_path, &r), "");
        return ticks_of(r);
    }

    // The program's loop and end path, headless: the recording begun as
    // start-up begins it, every tick played, the recording finished, the
    // run entered.  Returns what the end path said on standard error.
    static std::string play_to_the_end(recording_mode mode, const std::string &file)
    {
        EXPECT_EQ(begin_recording(mode, file), "");
        if (recording_plays()) {
            while (!recording_over())
                run_tick();
        } else {
            for (const tick_command &c : levels_0_to_2())
                play_tick(c);
        }
        return capture_streams([](std::FILE *out, std::FILE *err) {
                   finish_recording(out, err);
                   enter_finished_run(err);
               })
            .err;
    }

    // Members are initialised in the order of declaration, so made_ must stay above base_, and
    // base_ above folder_.
    const temp_folder made_;
    const std::string base_ = made_.path, folder_ = base_ + "/krellwick";
    std::optional<scoped_env> data_home_;
};

TEST_F(run_entry_test, a_played_run_enters_with_its_recording_and_a_replay_or_timedemo_never_does)
{
    struct {
        const char *what;
        recording_mode mode;
        bool enters;
    } cases[] = {
        {"a run", recording_memory, true},
        {"a run with --record", recording_record, true},
        {"a replay", recording_replay, false},
        {"a timedemo", recording_timedemo, false},
    };
    for (const auto &c : cases) {
        start_program_again();
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
        const std::string record_file = base_ + "/run.rec";
        const std::string file = c.mode == recording_record   ? record_file
                                 : c.mode == recording_memory ? ""
                                                              : levels_0_to_2_path;
        const std::string said = play_to_the_end(c.mode, file);
        EXPECT_EQ(said, "") << c.what;
        ASSERT_EQ(world.score, 310) << c.what;
        ASSERT_EQ(flags.screen_state, screen_game) << c.what;
        if (!c.enters) {
            EXPECT_FALSE(std::filesystem::exists(folder_)) << c.what;
            continue;
        }
        score_table table;
        std::string problem;
        ASSERT_EQ(read_kept_table(folder_, &table, &problem), table_sound) << problem;
        ASSERT_EQ(table.runs.size(), 1u) << c.what;
        const scored_run &run = table.runs[0];
        EXPECT_EQ(run.score, 310);
        EXPECT_EQ(run.level, 3);
        EXPECT_GT(run.ticks, 10000);
        EXPECT_FALSE(run.name.empty());
        ASSERT_TRUE(is_recording_name(run.recording)) << run.recording;
        const std::string kept = read_file(folder_ + "/" + run.recording);
        if (c.mode == recording_record) {
            EXPECT_EQ(kept, read_file(record_file)) << "the kept recording is what --record wrote";
        }

        // The kept recording plays through to the same score.
        start_program_again();
        std::string verified;
        const int status = [&] {
            int s = 0;
            verified = capture_streams([&](std::FILE *out, std::FILE *err) {
                           s = verify_recording(folder_ + "/" + run.recording, out, err);
                       }).out;
            return s;
        }();
        EXPECT_EQ(status, 0) << c.what;
        EXPECT_NE(verified.find(": score 310, level 3, "), std::string::npos) << verified;
        // And so it proves the run on the page.
        start_program_again();
        show_kept_scores();
        EXPECT_EQ(front.shown_scores[0].proven, 1) << c.what;
    }
}

TEST_F(run_entry_test, only_play_with_a_score_enters_and_its_length_counts_ticks_of_play)
{
    EXPECT_EQ(begin_recording(recording_memory, ""), "");
    struct {
        int32_t screen, points;
        bool enters;
    } cases[] = {
        {screen_intro, 10, false},
        {screen_menu, 10, false},
        {screen_game, 0, false},
        {screen_game, 10, true},
    };
    for (const auto &c : cases) {
        flags.screen_state = c.screen;
        world.score = c.points;
        EXPECT_EQ(run_enters(), c.enters) << c.screen << " " << c.points;
    }

    // The ticks of the intro and the menu are not the run's.
    start_program_again();
    hold(game_key_space);
    play(10);
    release_all_keys();
    hold(game_key_enter);
    play(1);   // START GAME: the first tick of play
    release_all_keys();
    play(99);
    world.level = 5000;   // ENTER held past the last level
    const scored_run run = finished_run();
    EXPECT_EQ(run.ticks, 100);
    EXPECT_EQ(run.level, level_all_cleared);
    EXPECT_EQ(run.date.size(), 10u);
    EXPECT_EQ(run.time.size(), 8u);
}

TEST_F(run_entry_test, verify_says_what_a_recording_comes_to_or_why_it_fails)
{
    const std::string text = read_file(levels_0_to_2_path);
    std::string changed = text;
    const size_t check = changed.find("check score 0\n");
    ASSERT_NE(check, std::string::npos);
    // Both texts are 14 characters long, so the file changes in one digit. The replay then reaches
    // score 0 where the recording says 5, and must report the difference.
    changed.replace(check, 14, "check score 5\n");
    write_file(base_ + "/changed.rec", changed);
    write_file(base_ + "/cut.rec", text.substr(0, text.size() / 2));
    struct {
        std::string path;
        int status;
        const char *said;
    } cases[] = {
        {levels_0_to_2_path, 0, ": score 310, level 3, 16134 ticks, as recorded\n"},
        {base_ + "/changed.rec", 1, "the replay went its own way at tick "},
        {base_ + "/cut.rec", 1, "cut short"},
        {base_ + "/none.rec", 1, "cannot read it"},
    };
    for (const auto &c : cases) {
        start_program_again();
        int status = -1;
        const streams_text said = capture_streams(
            [&](std::FILE *out, std::FILE *err) { status = verify_recording(c.path, out, err); });
        EXPECT_EQ(status, c.status) << c.path;
        // A verdict goes to standard output and a failure to standard error. The first newline
        // must be the last character, which makes it exactly one line.
        const std::string &where = c.status == 0 ? said.out : said.err;
        EXPECT_NE(where.find(c.said), std::string::npos) << c.path << ": " << where;
        EXPECT_EQ(where.find('\n'), where.size() - 1) << where;
        EXPECT_EQ(where.rfind("krellwick: ", 0), 0u) << where;
    }
}

TEST_F(run_entry_test, scores_prints_the_table_with_each_recording_or_says_why_it_cannot)
{
    auto print = [](int *status) {
        return capture_streams(
            [&](std::FILE *out, std::FILE *err) { *status = print_scores(out, err); });
    };
    int status = -1;
    streams_text said = print(&status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(said.out, "No runs in the high-score table yet (" + folder_ + "/scores.txt).\n");

    std::filesystem::create_directories(folder_);
    write_file(folder_ + "/scores.txt",
               "krellwick-scores 1\n"
               "run 61230 13 3723000 2026-12-23 14:05:09 run-20261223-140509.rec Ada King\n"
               "run 10 0 7999 2026-12-22 09:00:00 - bob\n"
               "end 2\n");
    said = print(&status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(said.err, "");
    EXPECT_EQ(said.out,
              "High scores (" + folder_ +
                  "/scores.txt):\n"
                  "RANK      SCORE LEVEL    LENGTH  DATE                 NAME      PROOF     "
                  "RECORDING\n"
                  "   1      61230   all   1:02:03  2026-12-23 14:05:09  Ada King  missing   " +
                  folder_ +
                  "/run-20261223-140509.rec\n"
                  "   2         10     0      0:07  2026-12-22 09:00:00  bob       none      "
                  "-\n");

    write_file(folder_ + "/scores.txt", "krellwick-scores 1\nrun 10\n");
    said = print(&status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(said.out, "");
    EXPECT_NE(said.err.find("line 2: the level"), std::string::npos) << said.err;
    EXPECT_EQ(said.err.find('\n'), said.err.size() - 1) << said.err;
    EXPECT_EQ(read_file(folder_ + "/scores.txt"), "krellwick-scores 1\nrun 10\n")
        << "--scores changes nothing";
}

// A recording the program itself makes: the intro, the menu, START GAME,
// and a few seconds of play without a shot, to score 0 at level 0.
std::string idle_recording(const std::string &path)
{
    EXPECT_EQ(begin_recording(recording_record, path), "");
    hold(game_key_space);
    play(10);
    release_all_keys();
    hold(game_key_enter);
    play(1);
    release_all_keys();
    play(3000);
    EXPECT_EQ(finish_recording(stdout, stderr), 0);
    return read_file(path);
}

TEST_F(run_entry_test, each_run_says_whether_its_recording_plays_to_its_score_and_level)
{
    std::filesystem::create_directories(folder_);
    idle_recording(folder_ + "/run-idle.rec");
    const std::string levels = read_file(levels_0_to_2_path);
    std::string astray = levels;
    astray.replace(astray.find("check score 0\n"), 14, "check score 5\n");
    write_file(folder_ + "/run-edited.rec", levels);
    write_file(folder_ + "/run-proven.rec", levels);
    write_file(folder_ + "/run-astray.rec", astray);
    write_file(folder_ + "/run-text.rec", "not a recording\n");
    write_file(folder_ + "/scores.txt",
               "krellwick-scores 1\n"
               "run 2147483647 0 3000 2026-12-20 10:00:00 run-idle.rec cheat\n"
               "run 999999 3 16000 2026-12-20 10:00:00 run-edited.rec edited\n"
               "run 310 3 16000 2026-12-24 21:14:02 run-proven.rec ada\n"
               "run 300 3 16000 2026-12-20 10:00:00 run-astray.rec astray\n"
               "run 200 3 16000 2026-12-20 10:00:00 run-text.rec text\n"
               "run 100 3 16000 2026-12-20 10:00:00 run-gone.rec gone\n"
               "run 50 3 16000 2026-12-20 10:00:00 - none\n"
               "end 7\n");
    const std::vector<proof_state> expected = {proof_differs,     proof_differs, proof_holds,
                                               proof_fails,       proof_fails,   proof_missing,
                                               proof_no_recording};
    auto proofs = [&] {
        start_program_again();
        score_table table;
        std::string problem;
        EXPECT_EQ(read_kept_table(folder_, &table, &problem), table_sound) << problem;
        return prove_runs(folder_, table);
    };
    EXPECT_EQ(proofs(), expected);

    // The page marks the runs without proof, and the run that ended last.
    start_program_again();
    show_kept_scores();
    ASSERT_EQ(front.shown_score_count, 7);
    for (int i = 0; i < 7; i++) {
        EXPECT_EQ(front.shown_scores[i].proven, i == 2 ? 1 : 0) << i;
        EXPECT_EQ(front.shown_scores[i].newest, i == 2 ? 1 : 0) << i;
    }
    EXPECT_STREQ(front.shown_scores[2].time, "21:14:02");
    EXPECT_EQ(front.shown_scores[2].ticks, 16000);

    // What proofs.txt says of a recording unchanged since stands; one written
    // since is played again.
    const std::string proofs_path = folder_ + "/" + proof_file;
    std::string known = read_file(proofs_path);
    const size_t line = known.find("run-proven.rec ");
    ASSERT_NE(line, std::string::npos) << known;
    const size_t said = known.find(" score 310 3\n", line);
    ASSERT_NE(said, std::string::npos) << known;
    known.replace(said, 13, " score 311 3\n");
    write_file(proofs_path, known);
    EXPECT_EQ(proofs()[2], proof_differs);
    write_file(folder_ + "/run-proven.rec", levels);
    EXPECT_EQ(proofs(), expected);
    write_file(proofs_path, "krellwick-proofs 2\nwhatever\n");
    EXPECT_EQ(proofs(), expected);
}

TEST_F(run_entry_test, a_run_the_game_enters_is_proven_by_its_own_recording_without_playing_it)
{
    // The keeper does not read what it keeps: a text that would fail if it
    // were played shows that the next start takes the entry's own word.
    scored_run run;
    run.score = 40;
    run.level = 2;
    run.ticks = 9000;
    run.date = "2026-12-24";
    run.time = "21:14:02";
    run.name = "ada";
    const std::string recording = "not a recording\n";
    std::string said;
    entry_outcome outcome = run_not_entered;
    said = capture_streams([&](std::FILE *, std::FILE *err) {
               outcome = enter_run(folder_, run, &recording, err);
           }).err;
    ASSERT_EQ(outcome, run_entered) << said;
    score_table table;
    std::string problem;
    ASSERT_EQ(read_kept_table(folder_, &table, &problem), table_sound) << problem;
    EXPECT_EQ(prove_runs(folder_, table), std::vector<proof_state>{proof_holds});
    EXPECT_NE(read_file(folder_ + "/" + proof_file).find(" score 40 2\n"), std::string::npos);
    // Rewritten since, the same recording is played again, and fails.
    write_file(folder_ + "/" + table.runs[0].recording, recording);
    EXPECT_EQ(prove_runs(folder_, table), std::vector<proof_state>{proof_fails});
}

TEST_F(run_entry_test, verify_of_a_kept_recording_names_its_run_and_fails_when_they_differ)
{
    std::filesystem::create_directories(folder_);
    idle_recording(folder_ + "/run-idle.rec");
    write_file(folder_ + "/run-proven.rec", read_file(levels_0_to_2_path));
    write_file(folder_ + "/scores.txt",
               "krellwick-scores 1\n"
               "run 2147483647 3 3000 2026-12-20 10:00:00 run-idle.rec cheat\n"
               "run 310 3 16000 2026-12-24 21:14:02 run-proven.rec ada\n"
               "end 2\n");
    std::filesystem::create_symlink(folder_ + "/run-proven.rec", base_ + "/link.rec");
    struct {
        std::string path;
        int status;
        std::string out, err;
    } cases[] = {
        {folder_ + "/run-idle.rec", 1, ": score 0, level 0, ",
         ": it does not prove run 1 of the high-score table (score 2147483647, level 3, cheat, "
         "2026-12-20 10:00:00): it plays to score 0, level 0\n"},
        {folder_ + "/run-proven.rec", 0,
         ": it proves run 2 of the high-score table (score 310, level 3, ada, 2026-12-24 "
         "21:14:02)\n",
         ""},
        {base_ + "/link.rec", 0, ": it proves run 2 of the high-score table", ""},
        {levels_0_to_2_path, 0, ": score 310, level 3, 16134 ticks, as recorded\n", ""},
    };
    for (const auto &c : cases) {
        start_program_again();
        int status = -1;
        const streams_text said = capture_streams([&](std::FILE *out, std::FILE *err) {
            status = verify_kept_recording(c.path, out, err);
        });
        EXPECT_EQ(status, c.status) << c.path << ": " << said.err;
        EXPECT_NE(said.out.find(c.out), std::string::npos) << c.path << ": " << said.out;
        if (c.err.empty()) {
            EXPECT_EQ(said.err, "") << c.path;
        } else {
            EXPECT_EQ(said.err, "krellwick: " + c.path + c.err);
        }
    }
}

TEST_F(run_entry_test, the_score_page_is_filled_from_the_table_at_start_up)
{
    std::filesystem::create_directories(folder_);
    write_file(folder_ + "/scores.txt",
               "krellwick-scores 1\n"
               "run 61230 13 3723000 2026-12-23 14:05:09 - a name longer than a page shows\n"
               "run 10 0 7999 2026-12-22 09:00:00 - bob\n"
               "end 2\n");
    show_kept_scores();
    ASSERT_EQ(front.shown_score_count, 2);
    EXPECT_EQ(front.shown_scores[0].score, 61230);
    EXPECT_STREQ(front.shown_scores[0].level, "ALL");
    EXPECT_STREQ(front.shown_scores[0].name, "a name longer than a page shows");
    EXPECT_STREQ(front.shown_scores[1].level, "0");
    EXPECT_STREQ(front.shown_scores[1].date, "2026-12-22");

    write_file(folder_ + "/scores.txt", "not a table\n");
    show_kept_scores();
    EXPECT_EQ(front.shown_score_count, 0);
}

}   // namespace

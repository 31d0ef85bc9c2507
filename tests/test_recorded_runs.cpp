// SPDX-License-Identifier: MIT
// test_recorded_runs.cpp: recordings through the program's own loop: the recording of levels 0 to 2, recording, replay, timedemo.
#include "support/headless.h"
#include "support/recordings.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/base/flags.h"
#include "game/world/level.h"
#include "game/world/state.h"
#include "platform/i_tick_clock.h"
#include "program/loop.h"
#include "recording/recorder.h"
#include "recording/recording_format.h"
#include "support/hunt_run.h"

namespace {

struct run_end {
    int status;
    std::string out, err;
};

// What finish_recording prints and returns.
run_end finish()
{
    run_end end;
    const streams_text text = capture_streams(
        [&end](std::FILE *out, std::FILE *err) { end.status = finish_recording(out, err); });
    end.out = text.out;
    end.err = text.err;
    return end;
}

// The program's start and loop, headless: begin_recording as start-up runs
// it, then passes of the loop as the clock would feed them.
class recorder_test : public screen_test {
protected:
    void TearDown() override
    {
        reset_recording();
        screen_test::TearDown();
    }

    // Plays the file with --replay (or --timedemo) through run_loop_pass
    // until the loop ends, the clock giving each pass ticks_a_pass ticks.
    static run_end replay(const std::string &path, bool timed = false, int ticks_a_pass = 1000)
    {
        const std::string problem =
            begin_recording(timed ? recording_timedemo : recording_replay, path);
        if (!problem.empty())
            return {-1, "", problem};
        for (;;) {
            tick_counter = ticks_a_pass;
            if (!run_loop_pass())
                break;
        }
        return finish();
    }

    static run_end replay_text(const std::string &text, bool timed = false, int ticks_a_pass = 1000)
    {
        const std::string path = folder() + "/written.rec";
        write_file(path, text);
        return replay(path, timed, ticks_a_pass);
    }

    static void start_recording(const std::string &path)
    {
        ASSERT_EQ(begin_recording(recording_record, path), "");
    }

    // One folder for the test program's run, removed when it ends.
    static const std::string &folder()
    {
        static const temp_folder made;
        return made.path;
    }
};

TEST_F(recorder_test, the_tests_recording_plays_levels_0_to_2_as_recorded)
{
    const run_end end = replay(levels_0_to_2_path);
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(end.err, "");
    EXPECT_EQ(world.level, 3);
    EXPECT_EQ(world.score, 310);
    EXPECT_TRUE(recording_over());
}

TEST_F(recorder_test, a_check_that_fails_names_its_line_tick_and_values)
{
    const run_end end = replay_text("krellwick-recording 1\n"
                                    "game 1.0\n"
                                    "play 1 keys SPACE\n"
                                    "play 1\n"
                                    "play 1 keys ENTER\n"
                                    "check level 0\n"
                                    "check enemies_left 2   # level 0 has one\n"
                                    "play 5\n"
                                    "end 8\n");
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.err.find("written.rec line 7: the replay went its own way at tick 3: "
                           "enemies_left 1, recorded 2"),
              std::string::npos)
        << end.err;
    // The replay stops where it went its own way.
    EXPECT_EQ(flags.screen_state, screen_game);
    EXPECT_EQ(world.briefing_active, 1);
}

TEST_F(recorder_test, a_range_and_a_recording_of_another_version_are_named_in_the_report)
{
    const run_end end = replay_text("krellwick-recording 1\n"
                                    "game 0.9\n"
                                    "play 2 keys SPACE ENTER\n"
                                    "check armour 10.5 11\n"
                                    "end 2\n");
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.err.find(
                  "at tick 2: armour 10, recorded 10.5 to 11 (recorded by krellwick 0.9, this is "),
              std::string::npos)
        << end.err;
}

TEST_F(recorder_test, a_recording_of_other_rules_is_refused_and_one_of_these_rules_plays)
{
    const std::string path = folder() + "/rules.rec";
    write_file(path, "krellwick-recording 2\n"
                     "game 0.8\n"
                     "rules 2\n"
                     "play 2 keys SPACE ENTER\n"
                     "end 2\n");
    EXPECT_EQ(begin_recording(recording_replay, path),
              path + ": recorded by Krellwick 0.8 (rules 2), this is " KRELLWICK_VERSION
                     " (rules 1)");
    EXPECT_EQ(begin_recording(recording_timedemo, path).find(path + ": recorded by Krellwick"), 0u);
    EXPECT_FALSE(recording_plays());

    // The same recording under these rules plays, whatever game made it.
    const run_end end = replay_text("krellwick-recording 2\n"
                                    "game 0.8\n"
                                    "rules 1\n"
                                    "play 2 keys SPACE ENTER\n"
                                    "check screen_state 3\n"
                                    "end 2\n");
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(flags.screen_state, screen_game);
}

TEST_F(recorder_test, keys_buttons_and_pointer_reach_the_game_as_written)
{
    const run_end end = replay_text("krellwick-recording 1\n"
                                    "game 1.0\n"
                                    "play 1 keys SPACE\n"
                                    "play 1 keys ENTER\n"
                                    "play 1 keys SPACE\n"
                                    "play 400 keys D pointer 300 20 buttons 2\n"
                                    "check right_gun_ammo 11\n"
                                    "check player_x 800.5 900\n"
                                    "play 1\n"
                                    "end 404\n");
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(last_tick_command().pointer_x, 300);
    EXPECT_EQ(last_tick_command().pointer_y, 20);
    EXPECT_EQ(last_tick_command().buttons, 0);
    EXPECT_FALSE(key_held(last_tick_command(), game_key_d));
}

TEST_F(recorder_test, a_recorded_run_replays_and_a_changed_checkpoint_is_caught)
{
    const std::string path = folder() + "/run.rec";
    start_recording(path);
    // Intro, menu, level 0's briefing, then a walk with a shot in it.
    hold(game_key_space, true);
    play(1);
    hold(game_key_space, false);
    hold(game_key_enter, true);
    play(1);
    hold(game_key_enter, false);
    hold(game_key_space, true);
    play(1);
    hold(game_key_space, false);
    hold(game_key_d, true);
    point_at(250, 120);
    play(2500);
    buttons(1);
    play(3);
    buttons(0);
    hold(game_key_d, false);
    play(96);
    EXPECT_FALSE(std::ifstream(path).good()) << "the file appears only when the run ends";
    const run_end recorded = finish();
    ASSERT_EQ(recorded.status, 0) << recorded.err;
    const float x = world.player_x;
    const int left = world.left_gun_ammo;

    const std::string text = read_file(path);
    // A checkpoint each second and one at the end, and the input in runs.
    EXPECT_NE(text.find("\ncheckpoint 1000 screen_state 3 "), std::string::npos) << text;
    EXPECT_NE(text.find("\ncheckpoint 2000 "), std::string::npos);
    EXPECT_NE(text.find("\ncheckpoint 2602 "), std::string::npos);
    EXPECT_NE(text.find("\nplay 997 keys D pointer 250 120\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nplay 3 keys D buttons 1\nplay 96\n"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 9), "end 2602\n");

    start_program_again();
    const run_end replayed = replay(path);
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(world.player_x, x);
    EXPECT_EQ(world.left_gun_ammo, left);

    // The same run with one recorded value changed: the replay says where.
    std::string changed = text;
    const size_t at = changed.find("left_gun_ammo 11", changed.find("checkpoint 2602"));
    ASSERT_NE(at, std::string::npos);
    changed.replace(at, 16, "left_gun_ammo 10");
    start_program_again();
    const run_end diverged = replay_text(changed);
    EXPECT_EQ(diverged.status, 1);
    EXPECT_NE(diverged.err.find(
                  "the replay went its own way at tick 2602: left_gun_ammo 11, recorded 10"),
              std::string::npos)
        << diverged.err;
}

TEST_F(recorder_test, a_timedemo_shows_a_frame_every_14_ticks_and_prints_its_figures)
{
    const run_end end = replay(levels_0_to_2_path, true);
    ASSERT_EQ(end.status, 0) << end.err;
    // 16134 ticks, 14 a frame: 1152 full frames and one of 6 ticks.
    EXPECT_NE(end.out.find("timedemo " + levels_0_to_2_path + ": 16134 ticks, 1153 frames in "),
              std::string::npos)
        << end.out;
    EXPECT_NE(end.out.find(" ticks/s, "), std::string::npos);
    EXPECT_NE(end.out.find(" frames/s, "), std::string::npos);
    EXPECT_NE(end.out.find(" ms a frame\n"), std::string::npos);
    EXPECT_EQ(world.level, 3);
}

TEST_F(recorder_test, quit_game_ends_the_replay_with_the_rest_of_its_pass)
{
    // QUIT GAME at tick 4; the pass that saw it ran 20 more ticks when it
    // was recorded, and the replay's clock gives only 5 a pass.
    const run_end end = replay_text("krellwick-recording 1\n"
                                    "game 1.0\n"
                                    "play 1 keys SPACE\n"
                                    "play 1 keys UP\n"
                                    "play 1\n"
                                    "play 1 keys ENTER\n"
                                    "check menu_cursor 2\n"
                                    "play 20\n"
                                    "checkpoint 24 screen_state 2\n"
                                    "end 24\n",
                                    false, 5);
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(flags.game_running, 0);
    EXPECT_TRUE(recording_over());
}

TEST_F(recorder_test, a_run_ended_before_its_first_tick_leaves_no_file_and_says_so)
{
    const std::string path = folder() + "/none.rec";
    start_recording(path);
    const run_end end = finish();
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.err.find("none.rec: cannot write the recording: the run ended before its first "
                           "tick, so there is nothing to record"),
              std::string::npos)
        << end.err;
    EXPECT_FALSE(std::filesystem::exists(path));
}

// --record writes over an earlier recording, whole or cut short, and over
// nothing else unless told to: the game's own files are safe from a slip.
TEST_F(recorder_test, recording_writes_over_an_earlier_recording_and_nothing_else_unless_told)
{
    const std::string path = folder() + "/target";
    struct {
        const char *what;
        std::string contents;
        bool refused;
    } cases[] = {
        {"an earlier recording", read_file(levels_0_to_2_path), false},
        {"a recording cut short", "krellwick-recording 1\ngame 1.0\nplay 5\n", false},
        {"an empty file", "", false},
        {"the archive", read_file(KRELLWICK_GAME_ARCHIVE), true},
        {"a configuration", "[graphics]\nfullscreen = 0\n", true},
        {"a first line that only begins like one", "krellwick-rec\n", true},
    };
    for (const auto &c : cases) {
        for (bool forced : {false, true}) {
            write_file(path, c.contents);
            const std::string problem = begin_recording(recording_record, path, forced);
            const bool refused = !problem.empty();
            EXPECT_EQ(refused, c.refused && !forced)
                << c.what << (forced ? ", forced: " : ": ") << problem;
            if (refused) {
                EXPECT_EQ(problem, path + ": it is not a recording, and recording would overwrite "
                                          "it (--force records over any file)");
            }
            reset_recording();
            EXPECT_EQ(read_file(path), c.contents) << c.what << ": changed before the run";
        }
    }
    std::filesystem::remove(path);
    EXPECT_EQ(begin_recording(recording_record, path), "") << "a new file";
}

// Two games that record into one file each write it whole at their end, so
// the last to end wins and says so; a link named for the recording is
// replaced by it, and what the link led to is left as it was.
TEST_F(recorder_test, the_last_of_two_games_recording_one_file_says_it_replaced_it)
{
    const std::string path = folder() + "/shared.rec";
    const std::string earlier = read_file(levels_0_to_2_path);
    const std::string replaced =
        path + ": another program wrote it while this game played; this run's recording "
               "replaced it\n";
    struct {
        const char *what;
        bool there_at_start, written_meanwhile;
    } cases[] = {
        {"a new file", false, false},
        {"an earlier recording", true, false},
        {"a file another game made meanwhile", false, true},
        {"a recording another game replaced meanwhile", true, true},
    };
    for (const auto &c : cases) {
        std::filesystem::remove(path);
        if (c.there_at_start)
            write_file(path, earlier);
        start_recording(path);
        play(30);
        if (c.written_meanwhile) {
            // As the other game's end does: a new file put in place under the name.
            write_file(path + ".other", earlier);
            std::filesystem::rename(path + ".other", path);
        }
        const run_end end = finish();
        EXPECT_EQ(end.status, 0) << c.what << ": " << end.err;
        EXPECT_EQ(end.err, c.written_meanwhile ? "krellwick: " + replaced : "") << c.what;
        EXPECT_EQ(read_file(path).rfind("krellwick-recording", 0), 0u) << c.what;
        EXPECT_NE(read_file(path), earlier) << c.what << ": this run's recording is not there";
        start_program_again();
    }

    const std::string target = folder() + "/target.rec";
    write_file(target, earlier);
    std::filesystem::remove(path);
    std::filesystem::create_symlink(target, path);
    start_recording(path);
    play(30);
    const run_end end = finish();
    EXPECT_EQ(end.status, 0) << end.err;
    EXPECT_EQ(end.err, "");
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
    EXPECT_NE(read_file(path), earlier);
    EXPECT_EQ(read_file(target), earlier) << "what the link led to changed";
}

// The hunter through all thirteen levels, recorded tick by tick as live play is
// and replayed by the loop: the round trip of a long run with input that
// changes every 10 ticks, every level's draws and 500 enemies in the digest.
TEST_F(recorder_test, the_hunter_through_every_level_replays_as_recorded)
{
    const std::string path = folder() + "/hunt.rec";
    start_recording(path);
    const long long ticks = play_hunt(5000);
    ASSERT_EQ(world.level, level_table_size - 1)
        << "the hunter did not reach level 12 in " << ticks << " ticks";
    const int recorded_score = world.score;
    ASSERT_EQ(finish().status, 0);

    start_program_again();
    const run_end replayed = replay(path);
    EXPECT_EQ(replayed.status, 0) << replayed.err;
    EXPECT_EQ(world.level, level_table_size - 1);
    EXPECT_EQ(world.score, recorded_score);
}

}   // namespace

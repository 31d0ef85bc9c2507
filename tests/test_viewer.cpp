// SPDX-License-Identifier: MIT
// test_viewer.cpp: the replay's viewer through the program's own loop: seeks against the straight run, pause, the speeds, the time bar, a failing check met however the viewer gets to it, the last frame held, seeks through two billion ticks.
// Over 400 lines: each viewer key is checked against the same straight run, which the cases share.
#include "support/headless.h"
#include "support/pixels.h"
#include "support/recordings.h"
#include "support/seed.h"

#include <map>
#include <random>
#include <string>
#include <vector>

#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/world/rules.h"
#include "game/world/state.h"
#include "platform/i_tick_clock.h"
#include "program/loop.h"
#include "recording/checkpoint.h"
#include "recording/recorder.h"
#include "recording/recording_format.h"
#include "recording/seek.h"
#include "recording/snapshot.h"
#include "recording/time_bar_draw.h"
#include "recording/viewer.h"

namespace {

// Length of the shared recording in ticks of a millisecond, so it runs a little over 16 seconds.
// The seek tests look up the end state under this tick.
const int64_t levels_0_to_2_ticks = 16134;
// The furthest a seek forward lands, tick 15134: a second is left to play, so the replay does not
// end by the seek itself.
const int64_t last_second = levels_0_to_2_ticks - 1000;

// The game's state after some ticks of a recording, played straight through.
struct straight_state {
    game_snapshot state;
    std::vector<double> values;   // the checkpoint values, in their order
};

// Reads the live game, so a caller that wants a tick's values must call it before the next tick
// runs.
std::vector<double> values_now()
{
    std::vector<double> values(checkpoint_value_count);
    read_checkpoint_values(values.data());
    return values;
}

// What differs between the checkpoint values now and those wanted, by name.
std::string values_differ(const std::vector<double> &wanted)
{
    // The comparison is exact, with no tolerance: a replay has to give the very same numbers. An
    // empty result means that all agree, which is why the tests compare it with "".
    const std::vector<double> now = values_now();
    std::string differs;
    for (int v = 0; v < checkpoint_value_count; v++)
        if (now[v] != wanted[v])
            differs += std::string(" ") + checkpoint_values[v].name + " " +
                       format_value(checkpoint_values[v].kind, now[v]) + " (straight " +
                       format_value(checkpoint_values[v].kind, wanted[v]) + ")";
    return differs;
}

class viewer_test : public screen_test {
protected:
    void TearDown() override
    {
        reset_recording();
        screen_test::TearDown();
    }

    // Program start again with the replay of path begun, and no snapshots
    // made ahead unless a test asks for them.
    static void start_replay(const std::string &path = levels_0_to_2_path)
    {
        // The replay has to begin from the state of program start, so this comes before
        // begin_recording.
        start_program_again();
        // As a new program's: not yet painted.
        clear_bitmap(menu_backdrop);
        ASSERT_EQ(begin_recording(recording_replay, path), "");
        // With no time to work ahead, the snapshots do not depend on how fast the machine is. A
        // test that wants them calls make_every_snapshot or sets a budget after this call.
        index_ahead_budget_us = 0;
    }

    // One pass of the loop with the clock giving it `ticks`; false once the loop ends.
    static bool pass(int ticks)
    {
        // Setting the counter by hand stands in for the timer, so a pass gets a known number of
        // clock ticks. At normal speed pass(6000) plays 6000 ticks of the recording in one frame;
        // at other speeds the viewer scales the number.
        tick_counter = ticks;
        return run_loop_pass();
    }

    // Passes until the loop ends, or holds the replay's last frame; how many drew a frame.
    static int frames_to_end(int ticks_a_pass)
    {
        int frames = 0;
        while (pass(ticks_a_pass) && !viewer_holds_end())
            frames++;
        return frames;
    }

    // A viewer key, and the seek it asks for played to its tick.
    static void seek_with(viewer_key key)
    {
        take_viewer_key(key, 0);
        finish_seek();
    }

    // The replay's end: finish_recording's status and what it said.
    static int finish(std::string *err)
    {
        int status = 0;
        const streams_text text = capture_streams(
            [&status](std::FILE *out, std::FILE *e) { status = finish_recording(out, e); });
        *err = text.err;
        return status;
    }

    // The recording played straight from program start by the loop's own
    // tick, without the viewer: the states at the ticks asked for, and the
    // checkpoint values after every tick (those of tick 0 first).
    static std::map<int64_t, straight_state> play_straight(const std::vector<int64_t> &ticks,
                                                           std::vector<std::vector<double>> *every)
    {
        // The replay is begun only for its input; run_tick is then called directly, so neither the
        // loop's pass nor a viewer key has a part in the result.
        start_replay();
        std::map<int64_t, straight_state> states;
        for (int64_t t = 0;; t++) {
            // Saved before tick t runs, so entry t holds the values after t ticks and the index is
            // the tick itself. The vector is added to, not cleared, so it must come in empty.
            if (every)
                every->push_back(values_now());
            for (int64_t wanted : ticks)
                if (wanted == t) {
                    // A tick asked for twice just finds its entry again. One past the recording's
                    // end gets no entry, and at() on the map would then throw.
                    take_snapshot(&states[t].state);
                    states[t].values = values_now();
                }
            // Tested after the saving, so that the state at the very end is kept too: with 16134
            // ticks, every gets 16135 entries and its last is the end.
            if (recording_over())
                break;
            run_tick();
        }
        return states;
    }

    static std::string picture()
    {
        // Two bytes a pixel, row after row from the top, so row y begins at byte y * width * 2.
        // Comparing two of these strings compares every pixel.
        std::string bytes;
        for (int y = 0; y < back_buffer->h; y++)
            bytes.append(reinterpret_cast<const char *>(back_buffer->line[y]),
                         size_t(back_buffer->w) * 2);
        return bytes;
    }
};

TEST_F(viewer_test, a_seek_leaves_the_game_as_the_straight_run_has_it_at_that_tick)
{
    struct seek_case {
        const char *what;
        int64_t from;
        viewer_key key;
        int64_t to;
    };
    const seek_case cases[] = {
        {"10 s on", 2000, viewer_key_forward, 12000},
        {"10 s back", 12500, viewer_key_back, 2500},
        {"a minute on, past the end: the last second", 3000, viewer_key_forward_far, last_second},
        {"a minute back, past the start", 14000, viewer_key_back_far, 0},
        {"10 s back at the start", 0, viewer_key_back, 0},
        {"to the start", 9000, viewer_key_to_start, 0},
        {"to the end", 100, viewer_key_to_end, last_second},
        {"to the end from inside the last second", 15900, viewer_key_to_end, last_second},
        {"10 s on inside the last second stays", 15500, viewer_key_forward, 15500},
        {"to the start from the start", 0, viewer_key_to_start, 0},
    };
    std::vector<int64_t> ticks = {levels_0_to_2_ticks};
    for (const seek_case &c : cases)
        ticks.push_back(c.to);
    const std::map<int64_t, straight_state> straight = play_straight(ticks, nullptr);
    const straight_state &end = straight.at(levels_0_to_2_ticks);

    for (bool ahead : {false, true})
        for (const seek_case &c : cases) {
            SCOPED_TRACE(std::string(c.what) +
                         (ahead ? ", every snapshot made ahead" : ", the snapshots of play alone"));
            start_replay();
            pass(int(c.from));
            ASSERT_EQ(recording_ticks_played(), c.from);
            if (ahead)
                make_every_snapshot();
            seek_with(c.key);

            ASSERT_EQ(recording_ticks_played(), c.to);
            game_snapshot now;
            take_snapshot(&now);
            EXPECT_EQ(values_differ(straight.at(c.to).values), "");
            EXPECT_EQ(first_difference(now, straight.at(c.to).state), "");

            // And it plays on to the same end, every check holding.
            frames_to_end(1000);
            std::string err;
            EXPECT_EQ(finish(&err), 0) << err;
            take_snapshot(&now);
            EXPECT_EQ(first_difference(now, end.state), "");
        }
}

TEST_F(viewer_test, seeks_and_speeds_in_any_order_keep_the_game_on_the_straight_run)
{
    std::mt19937 rng(test_seed(23));

    std::vector<std::vector<double>> every;
    play_straight({}, &every);
    start_replay();
    index_ahead_budget_us = 2000;
    const viewer_key keys[] = {viewer_key_pause,    viewer_key_faster,   viewer_key_slower,
                               viewer_key_forward,  viewer_key_back,     viewer_key_forward_far,
                               viewer_key_back_far, viewer_key_to_start, viewer_key_to_end,
                               viewer_key_back};
    bool ended = false;
    for (int step = 0; step < 60 && !ended; step++) {
        const viewer_key key = keys[rng() % (sizeof keys / sizeof keys[0])];
        seek_with(key);
        const int64_t at = recording_ticks_played();
        ASSERT_EQ(values_differ(every[size_t(at)]), "")
            << "step " << step << ", key " << int(key) << ", tick " << at;
        ended = !pass(int(rng() % 1500)) || viewer_holds_end();
    }
    viewer_paused = false;
    frames_to_end(1000);
    std::string err;
    EXPECT_EQ(finish(&err), 0) << err;
    EXPECT_EQ(values_differ(every.back()), "");
}

TEST_F(viewer_test, a_check_that_differs_ends_the_replay_at_its_tick_however_it_is_reached)
{
    // The score after level 1's last kill, recorded wrongly.
    std::string text = read_file(levels_0_to_2_path);
    const size_t at = text.find("check score 110\n");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 15, "check score 120");
    const temp_folder folder;
    const std::string path = folder.path + "/changed.rec";
    write_file(path, text);

    struct {
        const char *what;
        int64_t from;
        std::vector<viewer_key> keys;
    } cases[] = {
        {"played untouched", 0, {}},
        {"played at 16x",
         0,
         {viewer_key_faster, viewer_key_faster, viewer_key_faster, viewer_key_faster}},
        {"passed by a seek 10 s on", 2000, {viewer_key_forward}},
        {"passed by a seek to the end", 100, {viewer_key_to_end}},
        {"played after seeking back", 9000, {viewer_key_back, viewer_key_forward_far}},
        {"and a seek back after it", 2000, {viewer_key_forward, viewer_key_to_start}},
    };
    for (bool ahead : {false, true})
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (ahead ? ", snapshots made ahead" : ""));
            start_replay(path);
            pass(int(c.from));
            if (ahead)
                make_every_snapshot();
            // The snapshots made ahead met the check, and left the replay be.
            ASSERT_FALSE(recording_over());
            for (viewer_key key : c.keys)
                seek_with(key);
            frames_to_end(1000);
            EXPECT_EQ(recording_ticks_played(), 10166);
            std::string err;
            EXPECT_EQ(finish(&err), 1);
            EXPECT_NE(err.find("changed.rec line 154: the replay went its own way at tick 10166: "
                               "score 110, recorded 120"),
                      std::string::npos)
                << err;
        }
}

TEST_F(viewer_test, a_pause_keeps_the_picture_still_while_it_lasts)
{
    start_replay();
    pass(6000);
    take_viewer_key(viewer_key_pause, 0);
    // One paused pass comes before the picture is kept, because the bar with its PAUSED text is
    // drawn by then and would otherwise count as a change.
    pass(14);
    const std::string still = picture();
    for (int frame = 0; frame < 50; frame++) {
        pass(14);
        ASSERT_EQ(picture(), still) << "frame " << frame;
    }
    EXPECT_EQ(recording_ticks_played(), 6000);

    take_viewer_key(viewer_key_pause, 0);
    pass(14);
    EXPECT_EQ(recording_ticks_played(), 6014);
    EXPECT_NE(picture(), still);
}

TEST_F(viewer_test, each_speed_plays_its_share_of_the_clock_and_16x_ends_in_fewer_frames)
{
    // Twenty frames of 14 clock ticks, at each speed from the slowest up.
    const int64_t played[viewer_speed_count] = {70, 140, 280, 560, 1120, 2240, 4480};
    start_replay();
    // More presses than needed: two go from 1x to the slowest, and the rest must leave it there.
    for (int k = 0; k < viewer_speed_count; k++)
        take_viewer_key(viewer_key_slower, 0);
    for (int speed = 0; speed < viewer_speed_count; speed++) {
        SCOPED_TRACE("speed " + std::to_string(speed));
        ASSERT_EQ(viewer_speed, speed);
        const int64_t before = recording_ticks_played();
        for (int frame = 0; frame < 20; frame++)
            pass(14);
        // Twenty passes of 14 are 280 clock ticks. At a quarter speed a pass is worth 3.5 ticks,
        // so the halves must be carried over: dropping them would give 60 instead of 70. All
        // speeds together play 8890 ticks, so the recording does not run out.
        EXPECT_EQ(recording_ticks_played() - before, played[speed]);
        take_viewer_key(viewer_key_faster, 0);
    }
    EXPECT_EQ(viewer_speed, viewer_speed_count - 1) << "+ stops at 16x";

    start_replay();
    const int frames_at_1x = frames_to_end(14);
    std::string err;
    ASSERT_EQ(finish(&err), 0) << err;
    const std::vector<double> end_at_1x = values_now();

    start_replay();
    for (int k = 0; k < 4; k++)
        take_viewer_key(viewer_key_faster, 0);
    const int frames_at_16x = frames_to_end(14);
    ASSERT_EQ(finish(&err), 0) << err;
    EXPECT_EQ(values_differ(end_at_1x), "");
    // At 14 ticks a frame 1x needs about 1153 frames, and at 224 about 73. The factor of 15 rather
    // than 16 leaves room for the last, partly filled frame.
    EXPECT_LT(frames_at_16x * 15, frames_at_1x)
        << frames_at_16x << " frames at 16x, " << frames_at_1x << " at 1x";
}

TEST_F(viewer_test, the_bar_shows_after_a_key_and_while_paused_and_goes_away_two_seconds_after)
{
    start_replay();
    // A made-up time in microseconds, handed to the viewer by the test, so the two seconds are
    // checked to the exact value without waiting.
    const long long t0 = 1000000000;
    update_viewer_at(t0);
    pass(3000);
    update_viewer_at(t0);
    draw_frame(back_buffer);
    const std::string untouched = picture();

    const int white = makecol(255, 255, 255);
    // The rows the bar may touch. Its lit part is 3000 * 320 / 16134, cut to 59 columns, in the
    // two lowest rows.
    const area band = {0, 227, 319, 239};
    // The rows follow on from one another: speed, pause and the time of the last key carry over,
    // so their order matters. No pass is run between them, so the game stays at tick 3000. At
    // exactly 2 s the bar is already gone, and a pause holds it beyond that.
    struct {
        const char *what;
        long long now_us;
        std::vector<viewer_key> keys;
        bool shown;
        std::string text;
    } cases[] = {
        {"no key yet", t0, {}, false, ""},
        {"just after +", t0, {viewer_key_faster}, true, "0:03 / 0:16  2x"},
        {"1.9 s after", t0 + 1900000, {}, true, "0:03 / 0:16  2x"},
        {"2 s after", t0 + 2000000, {}, false, ""},
        {"- again", t0 + 3000000, {viewer_key_slower}, true, "0:03 / 0:16  1x"},
        {"paused", t0 + 3000000, {viewer_key_pause}, true, "0:03 / 0:16  1x  PAUSED"},
        {"still paused a minute on", t0 + 63000000, {}, true, "0:03 / 0:16  1x  PAUSED"},
        {"going on", t0 + 64000000, {viewer_key_pause}, true, "0:03 / 0:16  1x"},
        {"and 2 s after", t0 + 66000000, {}, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (viewer_key key : c.keys)
            take_viewer_key(key, c.now_us);
        update_viewer_at(c.now_us);
        EXPECT_EQ(time_bar_shown, c.shown);
        draw_frame(back_buffer);
        if (!c.shown) {
            EXPECT_EQ(picture(), untouched);
            continue;
        }
        EXPECT_TRUE(shows_text(back_buffer, band, white, c.text, centred_left(c.text, 160), 229));
        // The bar is lit a fifth of the way: 3000 of 16134 ticks.
        EXPECT_EQ(count_colour(back_buffer, {0, 238, 319, 239}, makecol(255, 120, 120)), 2 * 59);
        // Above the band the picture is the run's.
        EXPECT_EQ(picture().substr(0, 227 * 320 * 2), untouched.substr(0, 227 * 320 * 2));
    }
}

TEST_F(viewer_test, the_bar_reads_the_time_the_length_and_the_speed)
{
    // Seconds are cut, not rounded: 83999 reads 1:23. The length decides the form for both times,
    // so 61000 reads 0:01:01 once the length reaches an hour, while 3599999 still reads 59:59.
    // Speed is an index, with 0 for 1/4x and 6 for 16x.
    struct {
        int64_t at, length;
        int speed;
        bool paused;
        const char *text;
    } cases[] = {
        {0, 16134, viewer_normal_speed, false, "0:00 / 0:16  1x"},
        {83999, 599999, 4, true, "1:23 / 9:59  4x  PAUSED"},
        {61000, 3600000, 0, false, "0:01:01 / 1:00:00  1/4x"},
        {3599999, 3599999, 1, false, "59:59 / 59:59  1/2x"},
        {7384000, 36000000, 6, true, "2:03:04 / 10:00:00  16x  PAUSED"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(time_bar_text(c.at, c.length, c.speed, c.paused), c.text);
}

TEST_F(viewer_test, the_snapshots_thin_out_to_a_wider_spacing_when_there_are_too_many)
{
    std::vector<std::vector<double>> every;
    play_straight({}, &every);
    start_replay();
    pass(0);
    make_every_snapshot();
    EXPECT_EQ(snapshots_held(), 4u);   // 0, 5, 10 and 15 s
    EXPECT_EQ(last_snapshot_tick(), 15000);

    start_replay();
    snapshot_limit = 2;
    pass(0);
    make_every_snapshot();
    EXPECT_EQ(snapshots_held(), 2u);   // 0 and 10 s
    EXPECT_EQ(snapshot_spacing(), 10000);
    EXPECT_EQ(last_snapshot_tick(), 10000);
    // A seek still comes out where the straight run does.
    pass(15500);
    seek_with(viewer_key_back);
    ASSERT_EQ(recording_ticks_played(), 5500);
    EXPECT_EQ(values_differ(every[5500]), "");
}

TEST_F(viewer_test, untouched_a_replay_ends_at_its_end_and_touched_it_holds_the_last_frame)
{
    start_replay();
    frames_to_end(1000);
    EXPECT_TRUE(recording_over());
    EXPECT_FALSE(viewer_holds_end());
    EXPECT_FALSE(pass(14)) << "a replay nobody touched stays at its end";

    struct {
        const char *what;
        std::vector<viewer_key> keys;
    } cases[] = {
        {"END", {viewer_key_to_end}},
        {"+ and -", {viewer_key_faster, viewer_key_slower}},
        {"SPACE twice", {viewer_key_pause, viewer_key_pause}},
    };
    const std::string bar_text = "0:16 / 0:16  1x  PAUSED";
    const int white = makecol(255, 255, 255);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start_replay();
        pass(2000);
        for (viewer_key key : c.keys)
            seek_with(key);
        frames_to_end(1000);
        ASSERT_TRUE(viewer_holds_end());
        ASSERT_EQ(recording_ticks_played(), levels_0_to_2_ticks);
        ASSERT_TRUE(pass(14));
        const std::string last = picture();
        EXPECT_TRUE(viewer_paused);
        EXPECT_TRUE(shows_text(back_buffer, {0, 227, 319, 239}, white, bar_text,
                               centred_left(bar_text, 160), 229));
        for (int frame = 0; frame < 20; frame++) {
            ASSERT_TRUE(pass(1000)) << "frame " << frame;
            ASSERT_EQ(picture(), last) << "frame " << frame;
        }
        // SPACE leaves it held; a seek back plays on from there.
        seek_with(viewer_key_pause);
        EXPECT_TRUE(pass(14));
        EXPECT_TRUE(viewer_holds_end());
        seek_with(viewer_key_back);
        EXPECT_EQ(recording_ticks_played(), levels_0_to_2_ticks - 10000);
        EXPECT_TRUE(pass(14));
        EXPECT_FALSE(viewer_paused);
        EXPECT_EQ(recording_ticks_played(), levels_0_to_2_ticks - 10000 + 14);

        // At the end again, ESC ends it, as played to its end.
        frames_to_end(1000);
        ASSERT_TRUE(viewer_holds_end());
        hold_device_key(KEY_ESC);
        EXPECT_FALSE(pass(14));
        release_all_keys();
        std::string err;
        EXPECT_EQ(finish(&err), 0) << err;
        EXPECT_EQ(err, "");
    }
}

// A recording made by hand that stands at the intro for as long as a
// recording may last: 2^31 - 1 ticks, 596 hours.
std::string write_longest_recording(const temp_folder &folder)
{
    const std::string path = folder.path + "/longest.rec";
    const std::string longest = std::to_string(int64_t(recording_longest));
    write_file(path, "krellwick-recording 2\ngame 1.1\nrules " +
                         std::to_string(int(rules_version)) + "\nplay " + longest + "\nend " +
                         longest + "\n");
    return path;
}

TEST_F(viewer_test, a_seek_through_two_billion_ticks_goes_in_steps_shown_on_the_bar)
{
    const temp_folder folder;
    start_replay(write_longest_recording(folder));
    const int64_t length = recording_length();
    ASSERT_EQ(length, int64_t(recording_longest));
    const int white = makecol(255, 255, 255);

    pass(14);
    take_viewer_key(viewer_key_to_end, 0);
    ASSERT_TRUE(seek_going());
    EXPECT_EQ(recording_ticks_played(), 14) << "the key itself plays nothing";
    int64_t before = 14;
    for (int frame = 0; frame < 4; frame++) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        ASSERT_TRUE(pass(14));
        const int64_t at = recording_ticks_played();
        EXPECT_GT(at, before);
        EXPECT_LT(at, length - 1000);
        EXPECT_TRUE(seek_going());
        // The frame shows where the seek has got to, on the bar's black band
        // (the intro's story may scroll by beside it).
        EXPECT_TRUE(time_bar_shown);
        const std::string text = time_bar_text(at, length, viewer_normal_speed, false);
        const int left = centred_left(text, 160);
        EXPECT_TRUE(
            shows_text(back_buffer, {left - 3, 227, 319 - left + 2, 237}, white, text, left, 229));
        before = at;
    }
    std::string err;
    EXPECT_EQ(finish(&err), 0) << err;
}

TEST_F(viewer_test, any_key_takes_over_from_a_seek_under_way_and_seek_keys_fold_into_one)
{
    const temp_folder folder;
    const std::string path = write_longest_recording(folder);
    const int64_t longest_last_second = int64_t(recording_longest) - 1000;

    // Another seek key goes on from where the seek goes; a hundred of them
    // are one seek, and cost nothing until the pass plays it.
    start_replay(path);
    pass(14);
    take_viewer_key(viewer_key_to_end, 0);
    take_viewer_key(viewer_key_back_far, 0);
    EXPECT_EQ(seek_target(), longest_last_second - 60000);
    for (int k = 0; k < 100; k++)
        take_viewer_key(viewer_key_back, 0);
    EXPECT_EQ(seek_target(), longest_last_second - 60000 - 1000000);
    EXPECT_EQ(recording_ticks_played(), 14);

    struct {
        const char *what;
        viewer_key key;
        bool paused;
    } cases[] = {
        {"HOME: at the start at once", viewer_key_to_start, false},
        {"SPACE: paused where it has got to", viewer_key_pause, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start_replay(path);
        pass(14);
        take_viewer_key(viewer_key_to_end, 0);
        ASSERT_TRUE(pass(14));
        const int64_t got_to = recording_ticks_played();
        ASSERT_TRUE(seek_going());
        take_viewer_key(c.key, 0);
        ASSERT_TRUE(pass(14));
        EXPECT_FALSE(seek_going());
        EXPECT_EQ(viewer_paused, c.paused);
        EXPECT_EQ(recording_ticks_played(), c.paused ? got_to : 0);
    }

    // ESC ends the replay at the next pass, with the seek under way and keys queued.
    start_replay(path);
    pass(14);
    for (int k = 0; k < 64; k++)
        take_viewer_key(k % 2 ? viewer_key_to_end : viewer_key_forward_far, 0);
    ASSERT_TRUE(pass(14));
    ASSERT_TRUE(seek_going());
    for (int k = 0; k < 64; k++)
        take_viewer_key(viewer_key_forward, 0);
    hold_device_key(KEY_ESC);
    const int64_t at = recording_ticks_played();
    EXPECT_FALSE(pass(14));
    EXPECT_EQ(recording_ticks_played(), at);
    release_all_keys();
}

// A timedemo times the game alone: no viewer, no snapshot.
TEST_F(viewer_test, a_timedemo_has_no_viewer)
{
    // Begun by hand because start_replay would open the recording as a replay, which does have the
    // viewer.
    start_program_again();
    ASSERT_EQ(begin_recording(recording_timedemo, levels_0_to_2_path), "");
    EXPECT_FALSE(viewer_on());
    frames_to_end(14);
    EXPECT_EQ(snapshots_held(), 0u);
    EXPECT_FALSE(time_bar_shown);
}

}   // namespace

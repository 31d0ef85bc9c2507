// SPDX-License-Identifier: MIT
// demo.cpp: recording a run's input tick by tick, playing a recording back in real time or as fast as it goes.
#include "frame/demo.h"

#include <chrono>
#include <memory>

#include "frame/frame_state.h"
#include "frame/i_input.h"
#include "frame/options.h"
#include "frame/recording.h"
#include "frame/whole_file.h"

#ifndef KRELLWICK_VERSION
#define KRELLWICK_VERSION "unknown"
#endif

namespace {

enum demo_kind { demo_none, demo_record, demo_replay, demo_timedemo };

// A 70 Hz display shows a frame every 14.3 ms: a frame every 14 ticks.
const int timedemo_ticks_a_frame = 14;

using demo_clock = std::chrono::steady_clock;

demo_kind kind = demo_none;
std::string file_name;

// Recording
whole_file out_file;
std::unique_ptr<recording_writer> writer;
bool recording_failed = false;

// Playing back
recording played;
size_t run_at = 0;              // the run the next tick takes its input from
uint32_t run_ticks_taken = 0;   // ticks of that run already played
size_t check_at = 0;            // the next check to compare
int64_t ticks_played = 0;
tick_input current_input;
std::string went_own_way;   // the report, once a check failed

// Timing
int ticks_since_frame = 0;
int64_t frames_shown = 0;
bool timing = false;
demo_clock::time_point timing_start;

void stop_recording(const std::string &why)
{
    std::fprintf(stderr, "krellwick: %s: %s; the game goes on unrecorded\n", file_name.c_str(),
                 why.c_str());
    recording_failed = true;
    writer.reset();
    out_file.discard();
}

void write_recorded_text()
{
    if (!out_file.write(writer->take_text()))
        stop_recording("cannot write the recording: " + out_file.error());
}

// The last checkpoint and the end line written, the file committed and the
// writer let go.  "" or why the commit failed; a failed write has already
// stopped the recording and said so.
std::string close_recording()
{
    writer->finish();
    write_recorded_text();
    if (!writer)
        return "";
    const std::string problem = out_file.commit();
    writer.reset();
    return problem;
}

void compare_checks()
{
    while (check_at < played.checks.size() && played.checks[check_at].tick == ticks_played) {
        const world_check &check = played.checks[check_at];
        const std::string differs = failed_check(check);
        if (!differs.empty()) {
            went_own_way = file_name + " line " + std::to_string(check.line) +
                           ": the replay went its own way at tick " + std::to_string(ticks_played) +
                           ": " + differs;
            if (played.game_version != KRELLWICK_VERSION)
                went_own_way += " (recorded by krellwick " + played.game_version + ", this is " +
                                KRELLWICK_VERSION + ")";
            return;
        }
        check_at++;
    }
}

}   // namespace

std::string start_demo()
{
    reset_demo();
    if (!options.record_file.empty()) {
        file_name = options.record_file;
        const std::string problem = out_file.open(file_name);
        if (!problem.empty())
            return file_name + ": " + problem;
        kind = demo_record;
        writer.reset(new recording_writer(KRELLWICK_VERSION));
        return "";
    }
    const bool timed = !options.timedemo_file.empty();
    if (!timed && options.replay_file.empty())
        return "";
    file_name = timed ? options.timedemo_file : options.replay_file;
    const std::string problem = load_recording(file_name, &played);
    if (!problem.empty())
        return file_name + ": " + problem;
    kind = timed ? demo_timedemo : demo_replay;
    return "";
}

bool demo_plays()
{
    return kind == demo_replay || kind == demo_timedemo;
}

bool demo_timed()
{
    return kind == demo_timedemo;
}

bool demo_over()
{
    return demo_plays() && (ticks_played >= played.ticks || !went_own_way.empty());
}

bool take_demo_tick()
{
    if (!timing) {
        timing = true;
        timing_start = demo_clock::now();
    }
    if (demo_over())
        return false;
    if (game_running != 1)
        return true;
    if (kind == demo_replay) {
        if (tick_counter.load() <= 0)
            return false;
        tick_counter.fetch_sub(1);
        return true;
    }
    if (ticks_since_frame >= timedemo_ticks_a_frame)
        return false;
    ticks_since_frame++;
    return true;
}

void take_tick_input()
{
    if (kind == demo_none)
        return;
    // The keys hold still from here to the end of the update, so the input
    // noted or replaced is the one the update reads.
    read_keys();
    if (kind == demo_record) {
        if (writer && !writer->add_tick(read_tick_input())) {
            std::fprintf(stderr,
                         "krellwick: %s: the recording stops at %d ticks, all a recording holds\n",
                         file_name.c_str(), int(recording_longest));
            const std::string problem = close_recording();
            if (!problem.empty())
                stop_recording("cannot write the recording: " + problem);
        }
        return;
    }
    if (run_at < played.runs.size()) {
        current_input = played.runs[run_at].input;
        if (++run_ticks_taken == played.runs[run_at].ticks) {
            run_at++;
            run_ticks_taken = 0;
        }
    }
    put_tick_input(current_input);
}

void end_demo_tick()
{
    if (kind == demo_record) {
        if (writer && writer->checkpoint_due()) {
            writer->add_checkpoint();
            write_recorded_text();
        }
        return;
    }
    if (!demo_plays())
        return;
    ticks_played++;
    compare_checks();
    // The frame reads F1 itself: it too shows the recorded key, not the live one.
    put_tick_input(current_input);
}

void note_demo_frame()
{
    frames_shown++;
    ticks_since_frame = 0;
}

int finish_demo(std::FILE *out, std::FILE *err)
{
    switch (kind) {
    case demo_none:
        return 0;
    case demo_record:
        if (writer) {
            const std::string problem = close_recording();
            if (!problem.empty()) {
                std::fprintf(err, "krellwick: %s: cannot write the recording: %s\n",
                             file_name.c_str(), problem.c_str());
                return 1;
            }
        }
        return recording_failed ? 1 : 0;
    case demo_replay:
    case demo_timedemo:
        break;
    }
    if (!went_own_way.empty()) {
        std::fprintf(err, "krellwick: %s\n", went_own_way.c_str());
        return 1;
    }
    if (kind == demo_timedemo) {
        const double seconds =
            timing ? std::chrono::duration<double>(demo_clock::now() - timing_start).count() : 0.0;
        const double per_second = seconds > 0 ? 1.0 / seconds : 0.0;
        std::fprintf(out,
                     "krellwick: timedemo %s: %lld ticks, %lld frames in %.3f s: %.0f ticks/s, "
                     "%.1f frames/s, %.3f ms a frame\n",
                     file_name.c_str(), static_cast<long long>(ticks_played),
                     static_cast<long long>(frames_shown), seconds,
                     double(ticks_played) * per_second, double(frames_shown) * per_second,
                     frames_shown > 0 ? 1000.0 * seconds / double(frames_shown) : 0.0);
    }
    return 0;
}

void reset_demo()
{
    kind = demo_none;
    file_name.clear();
    writer.reset();
    out_file.discard();
    recording_failed = false;
    played = recording();
    run_at = 0;
    run_ticks_taken = 0;
    check_at = 0;
    ticks_played = 0;
    current_input = tick_input();
    went_own_way.clear();
    ticks_since_frame = 0;
    frames_shown = 0;
    timing = false;
}

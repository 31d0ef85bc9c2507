// SPDX-License-Identifier: MIT
// recorder.cpp: a run's commands recorded tick by tick in memory and to --record's file, a recording played back in real time or as fast as it goes.
#include "recording/recorder.h"

#include <memory>

#include "game/tick.h"
#include "game/world/rules.h"
#include "platform/i_message.h"
#include "platform/i_quit.h"
#include "platform/i_system.h"
#include "platform/i_whole_file.h"
#include "recording/checkpoint.h"
#include "recording/recording_format.h"

#ifndef KRELLWICK_VERSION
#define KRELLWICK_VERSION "unknown"
#endif

namespace {

// A 70 Hz display shows a frame every 14.3 ms: a frame every 14 ticks.
const int timedemo_ticks_a_frame = 14;

recording_mode kind = recording_off;
std::string file_name;

// Recording: the text goes to memory and, with --record, to the file.
i_whole_file out_file;
std::unique_ptr<recording_writer> writer;
bool recording_failed = false;
std::string kept_text;
bool kept_whole = false;   // kept_text holds the run from its first tick to its end

// Playing back
recording played;
recording_place place;   // where it stands, kept whole so that a snapshot takes it as it is

// Timing
int ticks_since_frame = 0;
int64_t frames_shown = 0;
bool timing = false;
long long timing_start_us = 0;   // the monotonic clock's

// The file is given up; the recording kept in memory goes on.
void stop_recording(const std::string &why)
{
    say(stderr, file_name + ": " + why + "; the game goes on unrecorded");
    recording_failed = true;
    out_file.discard();
}

// A recording longer than a reader takes is not kept: it could prove nothing.
void keep_text(const std::string &text)
{
    if (kept_text.size() + text.size() > size_t(recording_largest_file)) {
        kept_whole = false;
        std::string().swap(kept_text);
    }
    if (kept_whole)
        kept_text += text;
}

void write_recorded_text()
{
    const std::string text = writer->take_text();
    keep_text(text);
    if (out_file.is_open() && !out_file.write(text))
        stop_recording("cannot write the recording: " + out_file.error());
}

// The last checkpoint and the end line written, the file committed and the
// writer let go.  "" or why the commit failed; a failed write has already
// stopped the recording and said so.
std::string close_recording()
{
    // A recording holds at least one tick; a run ended before its first has none to keep.
    if (writer->ticks() == 0) {
        writer.reset();
        out_file.discard();
        kept_whole = false;
        return "the run ended before its first tick, so there is nothing to record";
    }
    double values[checkpoint_value_count];
    read_checkpoint_values(values);
    writer->finish(values);
    write_recorded_text();
    writer.reset();
    if (!out_file.is_open())
        return "";
    return out_file.commit();
}

void compare_checks()
{
    while (place.check_at < played.checks.size() &&
           played.checks[place.check_at].tick == place.ticks_played) {
        const world_check &check = played.checks[place.check_at];
        const std::string differs = failed_check(check);
        if (!differs.empty()) {
            place.went_own_way = file_name + " line " + std::to_string(check.line) +
                                 ": the replay went its own way at tick " +
                                 std::to_string(place.ticks_played) + ": " + differs;
            if (played.game_version != KRELLWICK_VERSION)
                place.went_own_way += " (recorded by krellwick " + played.game_version +
                                      ", this is " + KRELLWICK_VERSION + ")";
            return;
        }
        place.check_at++;
    }
}

// Recording: the tick's command, before its update.
void note_tick_command(const tick_command &c)
{
    if (!writer)
        return;
    if (!writer->add_tick(c)) {
        if (kind == recording_record)
            say(stderr, file_name + ": the recording stops at " +
                            std::to_string(recording_longest) + " ticks, all a recording holds");
        const std::string problem = close_recording();
        kept_whole = false;   // the rest of the run is in no recording
        if (!problem.empty())
            stop_recording("cannot write the recording: " + problem);
    }
}

// After the update: a checkpoint written, or the played-back recording's checks compared.
void end_recorded_tick()
{
    if (kind == recording_record || kind == recording_memory) {
        if (writer && writer->checkpoint_due()) {
            double values[checkpoint_value_count];
            read_checkpoint_values(values);
            writer->add_checkpoint(values);
            write_recorded_text();
        }
        return;
    }
    if (!recording_plays())
        return;
    place.ticks_played++;
    compare_checks();
}

}   // namespace

std::string begin_recording(recording_mode mode, const std::string &file, bool over_any_file)
{
    reset_recording();
    if (mode == recording_off)
        return "";
    file_name = file;
    if (mode == recording_record || mode == recording_memory) {
        if (mode == recording_record) {
            std::string problem = over_any_file ? "" : check_record_over(file_name);
            if (!problem.empty())
                return file_name + ": " + problem + " (--force records over any file)";
            problem = out_file.open(file_name);
            if (!problem.empty())
                return file_name + ": " + problem;
        }
        writer.reset(new recording_writer(KRELLWICK_VERSION, rules_version));
        kept_whole = true;
    } else {
        const std::string problem = load_recording(file_name, &played);
        if (!problem.empty())
            return file_name + ": " + problem;
        if (played.rules != rules_version)
            return file_name + ": recorded by Krellwick " + played.game_version + " (rules " +
                   std::to_string(played.rules) + "), this is " + KRELLWICK_VERSION + " (rules " +
                   std::to_string(int(rules_version)) + ")";
    }
    kind = mode;
    return "";
}

bool recording_plays()
{
    return kind == recording_replay || kind == recording_timedemo;
}

bool recording_timed()
{
    return kind == recording_timedemo;
}

bool recording_over()
{
    return recording_plays() && (place.ticks_played >= played.ticks || !place.went_own_way.empty());
}

bool take_timedemo_tick()
{
    if (ticks_since_frame >= timedemo_ticks_a_frame)
        return false;
    ticks_since_frame++;
    return true;
}

tick_command take_recorded_command()
{
    if (!timing) {
        timing = true;
        timing_start_us = i_clock_us();
    }
    if (place.run_at < played.runs.size()) {
        place.command = played.runs[place.run_at].command;
        if (++place.run_ticks_taken == played.runs[place.run_at].ticks) {
            place.run_at++;
            place.run_ticks_taken = 0;
        }
    }
    return place.command;
}

void play_tick(const tick_command &c)
{
    note_tick_command(c);
    place.command = c;
    update_tick(c);
    end_recorded_tick();
}

void play_recorded_tick()
{
    play_tick(take_recorded_command());
}

const tick_command &last_tick_command()
{
    return place.command;
}

const recording_place &recording_place_now()
{
    return place;
}

void return_to_recording_place(const recording_place &p)
{
    place = p;
}

int64_t recording_length()
{
    return played.ticks;
}

int64_t recording_ticks_played()
{
    return place.ticks_played;
}

void note_recording_frame()
{
    frames_shown++;
    ticks_since_frame = 0;
}

int finish_recording(std::FILE *out, std::FILE *err)
{
    switch (kind) {
    case recording_off:
        return 0;
    case recording_memory:
        if (writer)
            close_recording();
        return 0;
    case recording_record:
        if (writer) {
            // A display gone before the first tick: its own line says why the run ended.
            const bool said_elsewhere =
                writer->ticks() == 0 && quit_request.load() == quit_by_display_loss;
            const std::string problem = close_recording();
            if (!problem.empty()) {
                if (!said_elsewhere)
                    say(err, file_name + ": cannot write the recording: " + problem);
                return 1;
            }
            // Two games recording into one file: the last to end says so.
            if (out_file.replaced_another())
                say(err, file_name +
                             ": another program wrote it while this game played; this run's "
                             "recording replaced it");
        }
        return recording_failed ? 1 : 0;
    case recording_replay:
    case recording_timedemo:
        break;
    }
    if (!place.went_own_way.empty()) {
        say(err, place.went_own_way);
        return 1;
    }
    if (kind == recording_timedemo) {
        const double seconds =
            timing ? static_cast<double>(i_clock_us() - timing_start_us) / 1e6 : 0.0;
        const double per_second = seconds > 0 ? 1.0 / seconds : 0.0;
        char figures[200];
        std::snprintf(figures, sizeof figures,
                      ": %lld ticks, %lld frames in %.3f s: %.0f ticks/s, %.1f frames/s, %.3f ms a "
                      "frame",
                      static_cast<long long>(place.ticks_played),
                      static_cast<long long>(frames_shown), seconds,
                      double(place.ticks_played) * per_second, double(frames_shown) * per_second,
                      frames_shown > 0 ? 1000.0 * seconds / double(frames_shown) : 0.0);
        say(out, "timedemo " + file_name + figures);
    }
    return 0;
}

const std::string *kept_recording()
{
    return kept_whole && !writer && !kept_text.empty() ? &kept_text : nullptr;
}

void reset_recording()
{
    kind = recording_off;
    file_name.clear();
    writer.reset();
    out_file.discard();
    recording_failed = false;
    std::string().swap(kept_text);
    kept_whole = false;
    played = recording();
    place = recording_place();
    ticks_since_frame = 0;
    frames_shown = 0;
    timing = false;
}

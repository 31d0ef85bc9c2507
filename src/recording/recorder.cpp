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

// All the recorder holds, in one value, so that it can be set aside whole.
struct recorder_state {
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
};

// The recorder at work, and the one set aside while another recording plays.
recorder_state recorders[2];
recorder_state *rec = &recorders[0];

// Back to recording_off; an unfinished recording's temporary file is removed.
void clear_recorder(recorder_state *r)
{
    r->kind = recording_off;
    r->file_name.clear();
    r->writer.reset();
    r->out_file.discard();
    r->recording_failed = false;
    std::string().swap(r->kept_text);
    r->kept_whole = false;
    r->played = recording();
    r->place = recording_place();
    r->ticks_since_frame = 0;
    r->frames_shown = 0;
    r->timing = false;
}

// The file is given up; the recording kept in memory goes on.
void stop_recording(const std::string &why)
{
    say(stderr, rec->file_name + ": " + why + "; the game goes on unrecorded");
    rec->recording_failed = true;
    rec->out_file.discard();
}

// A recording longer than a reader takes is not kept: it could prove nothing.
void keep_text(const std::string &text)
{
    if (rec->kept_text.size() + text.size() > size_t(recording_largest_file)) {
        rec->kept_whole = false;
        std::string().swap(rec->kept_text);
    }
    if (rec->kept_whole)
        rec->kept_text += text;
}

void write_recorded_text()
{
    const std::string text = rec->writer->take_text();
    keep_text(text);
    if (rec->out_file.is_open() && !rec->out_file.write(text))
        stop_recording("cannot write the recording: " + rec->out_file.error());
}

// The last checkpoint and the end line written, the file committed and the
// writer let go.  "" or why the commit failed; a failed write has already
// stopped the recording and said so.
std::string close_recording()
{
    // A recording holds at least one tick; a run ended before its first has none to keep.
    if (rec->writer->ticks() == 0) {
        rec->writer.reset();
        rec->out_file.discard();
        rec->kept_whole = false;
        return "the run ended before its first tick, so there is nothing to record";
    }
    double values[checkpoint_value_count];
    read_checkpoint_values(values);
    rec->writer->finish(values);
    write_recorded_text();
    rec->writer.reset();
    if (!rec->out_file.is_open())
        return "";
    return rec->out_file.commit();
}

void compare_checks()
{
    while (rec->place.check_at < rec->played.checks.size() &&
           rec->played.checks[rec->place.check_at].tick == rec->place.ticks_played) {
        const world_check &check = rec->played.checks[rec->place.check_at];
        const std::string differs = failed_check(check);
        if (!differs.empty()) {
            rec->place.went_own_way = rec->file_name + " line " + std::to_string(check.line) +
                                      ": the replay went its own way at tick " +
                                      std::to_string(rec->place.ticks_played) + ": " + differs;
            if (rec->played.game_version != KRELLWICK_VERSION)
                rec->place.went_own_way += " (recorded by krellwick " + rec->played.game_version +
                                           ", this is " + KRELLWICK_VERSION + ")";
            return;
        }
        rec->place.check_at++;
    }
}

// Recording: the tick's command, before its update.
void note_tick_command(const tick_command &c)
{
    if (!rec->writer)
        return;
    if (!rec->writer->add_tick(c)) {
        if (rec->kind == recording_record)
            say(stderr, rec->file_name + ": the recording stops at " +
                            std::to_string(recording_longest) + " ticks, all a recording holds");
        const std::string problem = close_recording();
        rec->kept_whole = false;   // the rest of the run is in no recording
        if (!problem.empty())
            stop_recording("cannot write the recording: " + problem);
    }
}

// After the update: a checkpoint written, or the played-back recording's checks compared.
void end_recorded_tick()
{
    if (rec->kind == recording_record || rec->kind == recording_memory) {
        if (rec->writer && rec->writer->checkpoint_due()) {
            double values[checkpoint_value_count];
            read_checkpoint_values(values);
            rec->writer->add_checkpoint(values);
            write_recorded_text();
        }
        return;
    }
    if (!recording_plays())
        return;
    rec->place.ticks_played++;
    compare_checks();
}

}   // namespace

std::string begin_recording(recording_mode mode, const std::string &file, bool over_any_file)
{
    clear_recorder(rec);
    if (mode == recording_off)
        return "";
    rec->file_name = file;
    if (mode == recording_record || mode == recording_memory) {
        if (mode == recording_record) {
            std::string problem = over_any_file ? "" : check_record_over(rec->file_name);
            if (!problem.empty())
                return rec->file_name + ": " + problem + " (--force records over any file)";
            problem = rec->out_file.open(rec->file_name);
            if (!problem.empty())
                return rec->file_name + ": " + problem;
        }
        rec->writer.reset(new recording_writer(KRELLWICK_VERSION, rules_version));
        rec->kept_whole = true;
    } else {
        const std::string problem = load_recording(rec->file_name, &rec->played);
        if (!problem.empty())
            return rec->file_name + ": " + problem;
        if (rec->played.rules != rules_version)
            return rec->file_name + ": recorded by Krellwick " + rec->played.game_version +
                   " (rules " + std::to_string(rec->played.rules) + "), this is " +
                   KRELLWICK_VERSION + " (rules " + std::to_string(int(rules_version)) + ")";
    }
    rec->kind = mode;
    return "";
}

bool recording_plays()
{
    return rec->kind == recording_replay || rec->kind == recording_timedemo;
}

bool recording_timed()
{
    return rec->kind == recording_timedemo;
}

bool recording_over()
{
    return recording_plays() &&
           (rec->place.ticks_played >= rec->played.ticks || !rec->place.went_own_way.empty());
}

bool take_timedemo_tick()
{
    if (rec->ticks_since_frame >= timedemo_ticks_a_frame)
        return false;
    rec->ticks_since_frame++;
    return true;
}

tick_command take_recorded_command()
{
    if (!rec->timing) {
        rec->timing = true;
        rec->timing_start_us = i_clock_us();
    }
    if (rec->place.run_at < rec->played.runs.size()) {
        rec->place.command = rec->played.runs[rec->place.run_at].command;
        if (++rec->place.run_ticks_taken == rec->played.runs[rec->place.run_at].ticks) {
            rec->place.run_at++;
            rec->place.run_ticks_taken = 0;
        }
    }
    return rec->place.command;
}

void play_tick(const tick_command &c)
{
    note_tick_command(c);
    rec->place.command = c;
    update_tick(c);
    end_recorded_tick();
}

void play_recorded_tick()
{
    play_tick(take_recorded_command());
}

const tick_command &last_tick_command()
{
    return rec->place.command;
}

const recording_place &recording_place_now()
{
    return rec->place;
}

void return_to_recording_place(const recording_place &p)
{
    rec->place = p;
}

int64_t recording_length()
{
    return rec->played.ticks;
}

int64_t recording_ticks_played()
{
    return rec->place.ticks_played;
}

void note_recording_frame()
{
    rec->frames_shown++;
    rec->ticks_since_frame = 0;
}

int finish_recording(std::FILE *out, std::FILE *err)
{
    switch (rec->kind) {
    case recording_off:
        return 0;
    case recording_memory:
        if (rec->writer)
            close_recording();
        return 0;
    case recording_record:
        if (rec->writer) {
            // A display gone before the first tick: its own line says why the run ended.
            const bool said_elsewhere =
                rec->writer->ticks() == 0 && quit_request.load() == quit_by_display_loss;
            const std::string problem = close_recording();
            if (!problem.empty()) {
                if (!said_elsewhere)
                    say(err, rec->file_name + ": cannot write the recording: " + problem);
                return 1;
            }
            // Two games recording into one file: the last to end says so.
            if (rec->out_file.replaced_another())
                say(err, rec->file_name +
                             ": another program wrote it while this game played; this run's "
                             "recording replaced it");
        }
        return rec->recording_failed ? 1 : 0;
    case recording_replay:
    case recording_timedemo:
        break;
    }
    if (!rec->place.went_own_way.empty()) {
        say(err, rec->place.went_own_way);
        return 1;
    }
    if (rec->kind == recording_timedemo) {
        const double seconds =
            rec->timing ? static_cast<double>(i_clock_us() - rec->timing_start_us) / 1e6 : 0.0;
        const double per_second = seconds > 0 ? 1.0 / seconds : 0.0;
        char figures[200];
        std::snprintf(figures, sizeof figures,
                      ": %lld ticks, %lld frames in %.3f s: %.0f ticks/s, %.1f frames/s, %.3f ms a "
                      "frame",
                      static_cast<long long>(rec->place.ticks_played),
                      static_cast<long long>(rec->frames_shown), seconds,
                      double(rec->place.ticks_played) * per_second,
                      double(rec->frames_shown) * per_second,
                      rec->frames_shown > 0 ? 1000.0 * seconds / double(rec->frames_shown) : 0.0);
        say(out, "timedemo " + rec->file_name + figures);
    }
    return 0;
}

const std::string *kept_recording()
{
    return rec->kept_whole && !rec->writer && !rec->kept_text.empty() ? &rec->kept_text : nullptr;
}

void set_recording_aside()
{
    rec = &recorders[1];
    clear_recorder(rec);
}

void take_recording_back()
{
    clear_recorder(rec);
    rec = &recorders[0];
}

void reset_recording()
{
    clear_recorder(&recorders[1]);
    rec = &recorders[0];
    clear_recorder(rec);
}

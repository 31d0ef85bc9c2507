// SPDX-License-Identifier: MIT
// recorder.h: every run recorded in memory, --record, --replay and --timedemo: each tick's command written to a recording, or played back from one and timed.
//
// Every tick runs through play_tick: live play with the command built from
// the devices, a replay with the recorded one, a test with its own.
// Recording, the command is noted before the update; playing back, the
// recording, not the clock, says how many ticks there are.  A run that
// plays (recording_memory, and recording_record) is recorded in memory from
// its first tick, so that its recording can be kept as the proof of its
// score.  With recording_off nothing is recorded or played back and the
// loop runs as designed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "game/base/tick_command.h"

enum recording_mode {
    recording_off,
    recording_record,
    recording_replay,
    recording_timedemo,
    recording_memory,   // a run played without --record: recorded in memory only
};

// Reads the recording a replay or timedemo plays, whole, or makes the
// file a recording is written into, before the display opens; a recorded
// run (memory or record) starts its recording in memory.  A file to record
// into that exists and holds something other than a recording is refused
// unless over_any_file.  "" or one line naming the file and what is wrong;
// a recording made under other rules than these is wrong, whatever game
// made it.
std::string begin_recording(recording_mode mode, const std::string &file,
                            bool over_any_file = false);

// Whether a recording is being played back (--replay, --timedemo): the
// loop then takes its commands from take_recorded_command.
bool recording_plays();
// The timedemo runs without the clock and the retrace wait.
bool recording_timed();

// The played-back recording is over: played out, or it went its own way.
bool recording_over();
// In a timedemo, whether one more tick runs before the next frame: 14 a
// frame, the pace of a 70 Hz display.
bool take_timedemo_tick();

// Playing back: the recorded command of the next tick.
tick_command take_recorded_command();

// One tick of the game for command c, the one way every tick runs: live,
// played back, seeking, verifying or in a test.  c is noted for the
// recording being made, the update runs, then a checkpoint is written or
// the played-back recording's checks compared.  c stays the frame's command.
void play_tick(const tick_command &c);

// One tick of the recording played back: play_tick with its command.
void play_recorded_tick();

// The command of the latest tick played, which the frame draws with (the
// crosshair, F1) until the next; a snapshot puts it back with the place.
const tick_command &last_tick_command();

// After a frame is shown.
void note_recording_frame();

// Where a played-back recording stands: the run and the tick of it that come
// next, the next check, the ticks played, the command of the latest tick
// (played back or not), and the report once a check failed.  A snapshot of
// the game keeps it beside the game's state, so that a seek puts both back
// together.
struct recording_place {
    size_t run_at = 0;
    uint32_t run_ticks_taken = 0;
    size_t check_at = 0;
    int64_t ticks_played = 0;
    tick_command command;
    std::string went_own_way;
};
// The place itself, not a copy: it moves on with each tick played.
const recording_place &recording_place_now();
void return_to_recording_place(const recording_place &place);

// The ticks of the recording played back, and how many of them have been played.
int64_t recording_length();
int64_t recording_ticks_played();

// After the loop: the recording written whole, the replay's verdict or the
// timedemo's figures (on out).  Returns the program's exit status: 0, or 1
// when the recording could not be written or the replay went its own way,
// which err then says.
int finish_recording(std::FILE *out, std::FILE *err);

// After finish_recording, the whole run's recording as kept in memory (the
// same text --record writes), or null: no run was recorded, or it was longer
// than a recording may be (recording_largest_file, recording_longest).
const std::string *kept_recording();

// The recorder set aside whole, the run it records and its file with it,
// and left at recording_off, so that another recording can be played inside
// this program (a run of the high-score table watched from its page);
// take_recording_back ends that one and puts the recorder back as it was.
// The run being recorded notes none of the ticks played meanwhile.
void set_recording_aside();
void take_recording_back();

// Back to recording_off, nothing set aside (program start, tests); an
// unfinished recording's temporary file is removed.
void reset_recording();

// SPDX-License-Identifier: MIT
// seek.h: a replay's snapshots every few seconds of play, and a seek: the nearest earlier snapshot restored and the recording played on, in steps between frames, to the tick asked for.
//
// The snapshots lie at whole multiples of a spacing, without a gap from tick
// 0 on: whoever first plays a tick that is due one (the replay as it plays,
// a seek on its way, the index made ahead between frames) takes it.  The
// game plays the same from the same state, so it is the same snapshot
// whoever takes it.
#pragma once

#include <cstddef>
#include <cstdint>

enum {
    snapshot_spacing_at_first = 5000,   // ticks: five seconds of play
    snapshot_limit_at_first = 1024,     // 85 minutes of play at that spacing
};

// The most snapshots held (an even number): one more, and every other one
// goes and the spacing doubles, so that memory stays bounded however long
// the recording is.  Tests lower it.
extern size_t snapshot_limit;

// Takes a snapshot if the replay has just played a tick that is due one:
// the first at tick 0, then each at the spacing after the last.  Runs
// between the ticks of a replay.
void keep_snapshot_if_due();

// A seek to the tick asked for (brought within 0 and the recording's
// length): the replay is to stand there in the state it has when played
// straight through.  Nothing is played yet: step_seek gets it there, so a
// seek asked again before it has got there folds into one.  A replay that
// went its own way stays where it did.
void seek_replay(int64_t tick);

// Whether a seek has still to get to its tick, and that tick.
bool seek_going();
int64_t seek_target();

// Plays the seek on for about budget_us microseconds of the clock: from the
// nearest snapshot before its tick when that lies closer than where the
// replay stands, then on, tick by tick, with the recording's checks
// compared (one that fails ends the seek, and the replay, at its tick).
void step_seek(long long budget_us);

// The seek given up where it has got to.
void stop_seek();

// Snapshots beyond the last one, made by playing on from there with the
// game's own state set aside and put back: for about budget_us microseconds
// of the clock, until the whole recording is covered or a check fails
// (which the replay then meets when it gets there).
void index_ahead(long long budget_us);

// Whether index_ahead has nothing more to do.
bool index_done();

// The snapshots held, their spacing in ticks, the last one's tick, and the
// memory they take, counting a table shared between them once.
size_t snapshots_held();
int64_t snapshot_spacing();
int64_t last_snapshot_tick();
size_t snapshot_bytes_held();

// No snapshot and no seek, the spacing at its first (program start, tests).
void reset_seek();

// SPDX-License-Identifier: MIT
// snapshot.h: the whole state of a game at one tick, kept as a copy: the world, the front end, the flags, the generator, the tick's command and the recording's place.
//
// The game is plain globals in fixed tables, so its state is a copy of them.
// Restored, a snapshot plays on exactly as the game it was taken from: the
// same draws, the same checks, the same picture.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "recording/recorder.h"

// A large table's bytes.  A table that did not change since the snapshot
// before shares that one's copy: the tile map changes only when the first
// level starts, so a row of snapshots holds it once.
using state_block = std::shared_ptr<const std::vector<unsigned char>>;

struct game_snapshot {
    std::vector<unsigned char> values;   // every small global, one after the other
    std::vector<state_block> tables;     // the large ones, in their order
    state_block backdrop;                // the menu backdrop's pixels, once it is made
    recording_place place;               // where the recording played back stands
};

// The game's state now into s.  Tables equal to those of before (when given)
// share its copies.
void take_snapshot(game_snapshot *s, const game_snapshot *before = nullptr);

// Puts the game back into the state s holds.
void restore_snapshot(const game_snapshot &s);

// The name of the first global in which a and b differ, "place" for the
// recording's place, or "" when they hold the same state.
std::string first_difference(const game_snapshot &a, const game_snapshot &b);

// The bytes s holds of its own, not shared with before.
size_t snapshot_own_bytes(const game_snapshot &s, const game_snapshot *before);

// The globals a snapshot copies, by name, and those of the same folders it
// leaves out on purpose, so that a test can tell a global that was forgotten.
std::vector<std::string> snapshot_part_names();
std::vector<std::string> snapshot_left_out_names();

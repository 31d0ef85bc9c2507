// SPDX-License-Identifier: MIT
// snapshot.h: the whole state of a game at one tick, kept as a copy: the flags, the front end, the world, the tile map, the backdrop's pixels and the recording's place.
//
// The game's state is a few plain values, so a snapshot is a copy of them.
// Restored, a snapshot plays on exactly as the game it was taken from: the
// same draws, the same checks, the same picture.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "recording/recorder.h"

struct screen_flags;
struct front_state;
struct world_state;
struct tile_grid;

// A value kept by a snapshot.  One that did not change since the snapshot
// before shares that one's copy: the tile map changes only when a level
// starts, the world not at all on the intro and the menu.
template <typename T> using kept_value = std::shared_ptr<const T>;

struct game_snapshot {
    kept_value<screen_flags> flags;
    kept_value<front_state> front;
    kept_value<world_state> world;
    kept_value<tile_grid> tile_map;
    kept_value<std::vector<unsigned char>>
        backdrop;            // the menu backdrop's pixels, once it is made
    recording_place place;   // where the recording played back stands
};

// The game's state now into s.  Values equal to those of before (when given)
// share its copies.
void take_snapshot(game_snapshot *s, const game_snapshot *before = nullptr);

// Puts the game back into the state s holds.
void restore_snapshot(const game_snapshot &s);

// The name of the first value in which a and b differ ("world", "tile_map",
// "place" for the recording's place), or "" when they hold the same state.
std::string first_difference(const game_snapshot &a, const game_snapshot &b);

// The bytes s holds of its own, not shared with before.
size_t snapshot_own_bytes(const game_snapshot &s, const game_snapshot *before);

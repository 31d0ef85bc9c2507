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

#include "recording/recorder.h"

// A value's bytes as a snapshot keeps them, in pages.  A value that did not
// change since the snapshot before shares that one's copy whole (the tile
// map, but after the first level's start), and in one that did, each page
// that did not change shares that one's page (the enemies' jump chances,
// the dead enemies' places).
struct kept_pages;
using kept_value = std::shared_ptr<const kept_pages>;

struct game_snapshot {
    kept_value flags, front, world, tile_map;
    kept_value backdrop;     // the menu backdrop's pixels, once it is made
    recording_place place;   // where the recording played back stands
};

// The game's state now into s, sharing what it can with before (when given).
void take_snapshot(game_snapshot *s, const game_snapshot *before = nullptr);

// Puts the game back into the state s holds.
void restore_snapshot(const game_snapshot &s);

// The name of the first value in which a and b differ ("world", "tile_map",
// "place" for the recording's place), or "" when they hold the same state.
std::string first_difference(const game_snapshot &a, const game_snapshot &b);

// The bytes s holds of its own, not shared with before: its pages and their tables.
size_t snapshot_own_bytes(const game_snapshot &s, const game_snapshot *before);

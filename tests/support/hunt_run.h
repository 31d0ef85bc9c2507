// SPDX-License-Identifier: MIT
// hunt_run.h: a whole run played by the hunter through the game's one tick, for recordings of every level.
#pragma once

// Plays from the intro on: SPACE after two seconds of the intro, ENTER on
// the menu's START GAME, then the hunter through every level until it has
// played level_12_ticks ticks of level 12.  There it holds its fire now and
// then, so that its kills spread over that time and one enemy is left.  Each
// tick goes through play_tick with the command the hunter holds, so a
// recording begun with recording_record notes every one.  The hunter decides
// once every 10 ticks and its command holds in between, as the library takes
// X's input every 10 ms.  Returns the ticks played.
long long play_hunt(long long level_12_ticks);

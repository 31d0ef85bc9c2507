// SPDX-License-Identifier: MIT
// demo.h: --record, --replay and --timedemo: the run's input written to a file, or played back from one and timed.
//
// Recording, the loop hands each tick's input to the recorder after the
// pointer is read and before the update; playing back, the recorded input
// takes the place of the live one at that point, and the recording, not
// the clock, says how many ticks there are.  Without any of the three
// options every call here does nothing and the loop runs as designed.
#pragma once

#include <cstdio>
#include <string>

// Reads the recording --replay or --timedemo names, or makes the temporary
// file --record writes into, before the display opens.  "" or one line
// naming the file and what is wrong.
std::string start_demo();

// Whether a recording is being played back (--replay, --timedemo): the
// loop then takes its ticks from take_demo_tick.
bool demo_plays();
// The timedemo runs without the clock, the rest and the retrace wait.
bool demo_timed();

// The played-back recording is over: played out, or it went its own way.
bool demo_over();
// Whether one more tick runs in this pass when a recording is played:
// in a replay as the clock gives them, in a timedemo 14 a frame (the pace
// of a 70 Hz display).  After "QUIT GAME" the rest of the recording runs at
// once, as the rest of that pass did when it was recorded.
bool take_demo_tick();

// After read_pointer: notes this tick's input, or puts the recorded one in
// place of the live one.
void take_tick_input();
// After update_tick: a checkpoint written or compared.
void end_demo_tick();
// After a frame is shown.
void note_demo_frame();

// After the loop: the recording written whole, the replay's verdict or the
// timedemo's figures (on out).  Returns the program's exit status: 0, or 1
// when the recording could not be written or the replay went its own way,
// which err then says.
int finish_demo(std::FILE *out, std::FILE *err);

// Back to no demo at all (program start, tests); an unfinished recording's
// temporary file is removed.
void reset_demo();

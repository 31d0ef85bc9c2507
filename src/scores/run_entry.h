// SPDX-License-Identifier: MIT
// run_entry.h: this program's run entered into the table when the program ends, the table shown on the score page and by --scores.
//
// A run is the play from "START GAME" (or "NEW GAME") to the end of the
// program.  It enters the table when the program ends during play with a
// score above 0, however it ends (ESC, the close button, an end signal),
// unless its input came from a recording played back.
#pragma once

#include <cstdio>
#include <string>

#include "scores/score_table.h"

// Whether the run as it stands now enters the table when the program ends.
bool run_enters();

// The run as it stands now: score, level, length, the local date and time,
// the login name; no recording.
scored_run finished_run();

// On the program's end path, after finish_recording: the run entered, with
// the recording kept in memory, into the table of score_folder().  What
// goes wrong is said on err; the exit status is not the table's business.
void enter_finished_run(std::FILE *err);

// At start-up, while the program is one thread: the table as it stands,
// for the score page, with the proof of each run (run_proof.h) and the run
// that ended last marked.  A table that cannot be read shows as empty; the
// run that enters next says why.
void show_kept_scores();

// The path of the recording kept as the proof of the run the score page
// shows at rank (0 for the best), as show_kept_scores found it; "" when
// that run keeps none or there is no such run.
std::string shown_run_recording(int rank);

// --scores: the table of score_folder() printed on out, with the proof of
// each run; 0, or 1 with one line on err when there is no table to be read.
int print_scores(std::FILE *out, std::FILE *err);

// --verify: the recording at path played through (verify_recording), and
// when the table keeps it as a run's proof (the same file, by whatever
// name), held against that run: a line on out that it proves the run, or
// on err that it does not, and then 1.  The library must be started as
// play_through needs it.
int verify_kept_recording(const std::string &path, std::FILE *out, std::FILE *err);

// SPDX-License-Identifier: MIT
// run_proof.h: whether each run's recording proves it: played through in a child process, what it came to remembered by the recording's identity.
//
// A run is proven when its recording is there and plays as recorded to the
// run's score and level.  Playing a long run through takes a while (about
// a second for twelve minutes of play), so what each recording came to is
// kept in the table's folder, in proofs.txt, under the file's identity: its
// device, inode, size, and modification and change times.  A recording
// written or replaced since has another identity and is played again, and a
// table edited to another score no longer matches what its recording came
// to.  The file only saves time: without it every recording is played again.
#pragma once

#include <string>
#include <vector>

#include "scores/score_table.h"

extern const char proof_file[];   // "proofs.txt"

enum proof_state {
    proof_holds,          // the recording plays as recorded to the run's score and level
    proof_no_recording,   // the run keeps none
    proof_missing,        // its recording is not there
    proof_differs,        // it plays as recorded, to another score or level
    proof_fails,          // it cannot be read or played, or it goes its own way
    proof_too_long,       // it takes longer to play through than a proof may
};

// The proof of each run of table, the table kept in folder, in the table's
// order.  A recording not known yet is played through in a child process,
// from the game's state as the child finds it: call this at program start,
// while the program is one thread.  What the recordings came to is written
// to folder's proofs.txt when something was learnt, if it can be; nothing
// else is changed.
std::vector<proof_state> prove_runs(const std::string &folder, const score_table &table);

// A run the game has just entered, with the recording it wrote of it: that
// recording is the run itself, so what it comes to is noted in proofs.txt
// as it is, and the next start need not play it through.  Only the
// outcomes of the runs table names are kept.  Called under the folder's lock.
void note_entered_run(const std::string &folder, const score_table &table, const scored_run &run);

// The word --scores prints: "yes", "none", "missing", "differs", "fails", "too long".
const char *proof_words(proof_state state);

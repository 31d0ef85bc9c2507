// SPDX-License-Identifier: MIT
// score_keeper.h: a run entered into the table on disk: under the folder's lock, the table read afresh, the run's recording kept beside it.
//
// The folder holds the table (scores.txt), the lock file (scores.lock) and
// the recordings of the runs in the table (and proofs.txt, run_proof.h).
// Every change to the table and its recordings is made under an exclusive
// flock on the lock file, and every file is written whole (a temporary file,
// fsync, rename, fsync of the folder), so two games that end at once both
// get their runs in and a kill at any moment leaves the old table or the
// new one.  A table that cannot be read as its format says is never
// overwritten or removed: it is moved aside, and a new one starts.
#pragma once

#include <cstdio>
#include <string>

#include "scores/score_table.h"

extern const char score_table_file[];   // "scores.txt"
extern const char score_lock_file[];    // "scores.lock"

// What a run or --scores says when neither XDG_DATA_HOME nor HOME gives the
// table a folder.
extern const char no_score_folder_message[];

// The table's file in folder.
std::string score_table_path(const std::string &folder);

// How long a game waits at its end for another to let go of the lock: far
// above the slowest honest write, which takes milliseconds.
enum { lock_patience_ms = 30000 };

enum entry_outcome {
    run_entered,       // the table holds it now
    run_outranked,     // the table is full of better runs; nothing was written
    run_not_entered,   // the table could not be written; err says why in one line
};

// Enters the run into the table in folder (made, 0700, if missing).  With a
// recording, that text is kept beside the table and named in the run; the
// recordings of runs that fall out of the table are removed.  What goes
// wrong is said on err, one line for each thing; the old table then stays
// as it was.
entry_outcome enter_run(const std::string &folder, const scored_run &run,
                        const std::string *recording, std::FILE *err,
                        int patience_ms = lock_patience_ms);

// Why --record must not write the file at path, or "": the table's folder
// is the game's own, every file in it and in any folder within it, however
// the path reaches it (a link, another mount: folders are compared by
// identity).  A link elsewhere to a kept recording is no reason: recording
// replaces the link, not the file it leads to.
std::string record_refusal(const std::string &folder, const std::string &path);

// The table in folder, for showing: table_sound with an empty table when
// there is none yet.  Nothing is changed, and no lock is taken: the table is
// only ever replaced whole.
table_state read_kept_table(const std::string &folder, score_table *table, std::string *problem);

// SPDX-License-Identifier: MIT
// score_keeper.cpp: the table's folder, its lock, the table read and written whole, the recordings kept and removed.
#include "scores/score_keeper.h"

#include <algorithm>

#include "platform/i_file_identity.h"
#include "platform/i_file_read.h"
#include "platform/i_folder.h"
#include "platform/i_message.h"
#include "platform/i_whole_file.h"
#include "scores/run_proof.h"

const char score_table_file[] = "scores.txt";
const char score_lock_file[] = "scores.lock";
const char no_score_folder_message[] =
    "no folder for the high-score table: neither XDG_DATA_HOME nor HOME names an absolute folder";

namespace {

// An exclusive flock on the folder's lock file, for as long as the lock
// lives.  "" once the lock is held, else why not.
std::string take_lock(i_file_lock *lock, const std::string &path, int patience_ms)
{
    switch (lock->take(path, patience_ms)) {
    case i_file_lock::lock_taken:
        return "";
    case i_file_lock::lock_cannot_open:
        return "cannot open the table's lock file: " + lock->error();
    case i_file_lock::lock_refused:
        return "cannot lock the table: " + lock->error();
    case i_file_lock::lock_held_elsewhere:
        break;
    }
    return "another game has held the table's lock for " + std::to_string(patience_ms / 1000) +
           " s";
}

// The run's date and time as one word: "20261223-140509".
std::string moment_word(const scored_run &run)
{
    std::string word;
    for (char c : run.date + "-" + run.time)
        if (c != ':' && !(c == '-' && word.size() != 8))
            word += c;
    return word;
}

bool named_in(const score_table &table, const std::string &recording)
{
    for (const scored_run &run : table.runs)
        if (run.recording == recording)
            return true;
    return false;
}

// A name in the folder for the run's recording that no file and no run has:
// run-20261223-140509.rec, else with -2, -3 ... before the ".rec".  Only a
// holder of the lock makes files in the folder, so it stays free.
std::string free_recording_name(const std::string &folder, const score_table &table,
                                const scored_run &run)
{
    const std::string stem = "run-" + moment_word(run);
    for (int n = 1;; n++) {
        const std::string name = stem + (n == 1 ? "" : "-" + std::to_string(n)) + ".rec";
        if (!i_path_taken(folder + "/" + name, true) && !named_in(table, name))
            return name;
    }
}

// Moves a damaged table aside under a free name that says so.  "" or why not.
std::string keep_aside(const std::string &path, const scored_run &run, std::string *kept_as)
{
    const std::string stem = path + ".damaged-" + moment_word(run);
    for (int n = 1;; n++) {
        *kept_as = stem + (n == 1 ? "" : "-" + std::to_string(n));
        if (!i_path_taken(*kept_as, true))
            break;
    }
    return i_move_file(path, *kept_as);
}

}   // namespace

std::string record_refusal(const std::string &folder, const std::string &path)
{
    file_identity table_folder, part;
    if (folder.empty() || !i_identity_of(folder, &table_folder))
        return "";
    const size_t slash = path.rfind('/');
    std::string within = i_resolved_path(slash == std::string::npos ? "."
                                         : slash == 0               ? "/"
                                                                    : path.substr(0, slash));
    // The resolved path names each folder above it by its own name.
    while (!within.empty()) {
        if (i_identity_of(within, &part) && is_same_file(part, table_folder))
            return path + ": it is in the high-score table's folder (" + folder +
                   "), which is the game's own; record elsewhere (--force does not change this)";
        within = within == "/" ? "" : within.substr(0, std::max<size_t>(within.rfind('/'), 1));
    }
    return "";
}

std::string score_table_path(const std::string &folder)
{
    return folder + "/" + score_table_file;
}

table_state read_kept_table(const std::string &folder, score_table *table, std::string *problem)
{
    return load_score_table(score_table_path(folder), table, problem);
}

entry_outcome enter_run(const std::string &folder, const scored_run &run,
                        const std::string *recording, std::FILE *err, int patience_ms)
{
    const std::string not_entered =
        "; the run (score " + std::to_string(run.score) + ") is not entered";
    if (folder.empty()) {
        say(err, no_score_folder_message + not_entered);
        return run_not_entered;
    }
    // Each folder made for its owner alone, as the XDG base directory rules ask.
    const std::string made = i_make_folders(folder);
    if (!made.empty()) {
        say(err, made + not_entered);
        return run_not_entered;
    }
    i_file_lock lock;
    const std::string lock_path = folder + "/" + score_lock_file;
    const std::string locked = take_lock(&lock, lock_path, patience_ms);
    if (!locked.empty()) {
        say(err, lock_path + ": " + locked + not_entered);
        return run_not_entered;
    }

    // Read again under the lock: another game may have entered a run since start-up.
    const std::string table_path = score_table_path(folder);
    score_table table;
    std::string problem;
    switch (load_score_table(table_path, &table, &problem)) {
    case table_sound:
        break;
    case table_later:
    case table_unreadable:
        say(err, table_path + ": " + problem + not_entered);
        return run_not_entered;
    case table_damaged: {
        std::string kept_as;
        const std::string moved = keep_aside(table_path, run, &kept_as);
        if (!moved.empty()) {
            say(err, table_path + ": " + problem + "; it cannot be moved aside (" + moved + ")" +
                         not_entered);
            return run_not_entered;
        }
        say(err, table_path + ": " + problem + "; kept aside as " + kept_as +
                     ", and a new table starts");
        table = score_table();
        break;
    }
    }

    if (place_of(table, run.score) >= size_t(score_table_runs))
        return run_outranked;

    scored_run entry = run;
    entry.recording = no_recording;
    if (recording) {
        entry.recording = free_recording_name(folder, table, run);
        const std::string path = folder + "/" + entry.recording;
        const std::string wrong = i_write_whole_file(path, *recording);
        if (!wrong.empty()) {
            say(err, path + ": cannot write the run's recording: " + wrong + not_entered);
            return run_not_entered;
        }
    }

    const std::vector<scored_run> dropped = insert_run(&table, entry);
    std::string kept_as;
    const std::string wrong = i_write_whole_file(table_path, write_score_table(table), &kept_as);
    if (!wrong.empty()) {
        std::string recording_kept;
        // A table kept whole beside the old one keeps what it names.
        if (recording && kept_as.empty())
            i_remove_file(folder + "/" + entry.recording);
        else if (recording)
            recording_kept = ", and its recording stays as " + folder + "/" + entry.recording;
        say(err, table_path + ": cannot write the high-score table: " + wrong + not_entered +
                     recording_kept);
        return run_not_entered;
    }

    // Only once the new table is in place: a kill before leaves the old
    // table with its recordings whole (and at worst a recording in none).
    for (const scored_run &gone : dropped)
        if (gone.recording != no_recording && !named_in(table, gone.recording))
            i_remove_file(folder + "/" + gone.recording);
    // Only a time saver, as proofs.txt always is: the next start plays it otherwise.
    note_entered_run(folder, table, entry);
    return run_entered;
}

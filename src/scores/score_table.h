// SPDX-License-Identifier: MIT
// score_table.h: the high-score table's text, read and written, and where a run ranks in it.
//
// The table is a text of lines, versioned by its first line: the best runs,
// best first, one a line, then an "end" line with their number, so that a
// file cut short anywhere is told from a whole one.  docs/score-table.md
// describes it.  Numbers are written and read without the locale.  Nothing
// here but load_score_table opens a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/base/run_words.h"
#include "platform/i_user.h"

enum {
    score_table_version = 1,
    score_table_runs = 10,   // the runs a table keeps
    score_name_longest = 32,
    score_table_largest_file = 64 * 1024,
};

// The first word of every table, and what a run without a recording names.
extern const char score_table_name[];
extern const char no_recording[];

struct scored_run {
    int32_t score = 0;   // above 0
    int32_t level = 0;   // the level in play, 0..12, or level_all_cleared
    int64_t ticks = 0;   // the run's length, from its first tick of play to the program's end
    std::string date;    // local, YYYY-MM-DD
    std::string time;    // local, HH:MM:SS
    std::string recording = no_recording;   // its recording's file name, in the table's folder
    std::string name;                       // the player, as clean_name leaves it
};
bool operator==(const scored_run &a, const scored_run &b);

struct score_table {
    std::vector<scored_run> runs;   // best first; equal scores in the order they entered
};

enum table_state {
    table_sound,        // read whole, or there is no file yet (an empty table)
    table_damaged,      // not a table as the format says
    table_later,        // a table of a later version than this game knows
    table_unreadable,   // there, but it cannot be read (a folder, no permission)
};

// Reads a table's text.  table_sound, or what is wrong in one line
// ("line 3: the score is not a whole number from 1").
table_state read_score_table(const std::string &text, score_table *out, std::string *problem);

// Reads the file at path the same way.  A file that is not there is an
// empty table; one that cannot be read says why ("cannot read it: ...").
table_state load_score_table(const std::string &path, score_table *out, std::string *problem);

// The text of a table, as read_score_table reads it back.
std::string write_score_table(const score_table &table);

// Where a run of this score goes: after every run of the same score or
// more, so an equal score ranks below the earlier one.  score_table_runs or
// more: it does not enter.
size_t place_of(const score_table &table, int32_t score);

// Puts the run at its place and returns the runs that fell out of the table
// (none when it does not enter, the run itself then).
std::vector<scored_run> insert_run(score_table *table, const scored_run &run);

// A run's date and time for the moment it ended: the local time as it is
// within the years 0000 to 9999, else the nearest end of them (0000-01-01
// 00:00:00, 9999-12-31 23:59:59), so that any clock gives a date the
// reader takes.
void set_run_moment(const local_moment &moment, scored_run *run);

// A name as the table keeps it: printable ASCII only (a tab becomes a
// space, other bytes '?'), no spaces at either end, at most score_name_longest bytes; "player"
// when nothing is left.
std::string clean_name(const std::string &name);

// Whether a word can name a recording in the table's folder: 1 to 64 of
// A-Z a-z 0-9 . _ -, ending in ".rec", not starting with '.' or '-'.
bool is_recording_name(const std::string &word);

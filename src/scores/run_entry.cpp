// SPDX-License-Identifier: MIT
// run_entry.cpp: the run's entry at the program's end, the table for the score page and for --scores.
#include "scores/run_entry.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "config/file_places.h"
#include "game/base/flags.h"
#include "game/front/front_state.h"
#include "game/world/state.h"
#include "platform/i_file_identity.h"
#include "platform/i_message.h"
#include "platform/i_user.h"
#include "recording/recorder.h"
#include "recording/verify.h"
#include "scores/run_proof.h"
#include "scores/score_keeper.h"

// Counts the ticks spent on the game screen and, at the program's end, joins that count with the
// current score, level, date and login name into one scored_run for enter_run, which does the
// locking and writing. The other direction goes through read_kept_table: show_kept_scores copies
// the runs into the page's fixed fields, print_scores lays them out as text. The count is static
// and entering a run does not clear it, so reset_run_entry has to come before another run is
// counted.
static_assert(int(shown_scores_most) == int(score_table_runs), "the page shows the whole table");
static_assert(int(shown_name_size) == int(score_name_longest) + 1, "the page holds a whole name");

namespace {

// The recordings of the runs the page shows, by rank: the paths of their files, "" for none.
std::vector<std::string> shown_recordings;

// Copies text into a fixed field of the page's table, cut to fit.
template <size_t size> void copy_field(char (&field)[size], const std::string &text)
{
    // One byte stays free for the closing zero: a field of 10 keeps at most 9 bytes of a longer
    // text.
    const size_t length = std::min(text.size(), size - 1);
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

// ASCII only: in tr_TR the C library's toupper leaves 'i' as it is.
std::string upper(std::string text)
{
    for (char &c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return text;
}

}   // namespace

bool run_enters()
{
    return !recording_plays() && flags.screen_state == screen_game && world.score > 0;
}

scored_run finished_run()
{
    scored_run run;
    run.score = world.score;
    run.level = level_for_table(world.level);
    run.ticks = flags.ticks_of_play;
    set_run_moment(i_local_moment(), &run);
    run.name = clean_name(i_login_name());
    return run;
}

void enter_finished_run(std::FILE *err)
{
    if (!run_enters())
        return;
    enter_run(score_folder(), finished_run(), kept_recording(), err);
}

void show_kept_scores()
{
    front.shown_score_count = 0;
    shown_recordings.clear();
    const std::string folder = score_folder();
    if (folder.empty())
        return;
    score_table table;
    std::string problem;
    if (read_kept_table(folder, &table, &problem) != table_sound)
        return;
    const std::vector<proof_state> proofs = prove_runs(folder, table);
    int newest = -1;
    for (const scored_run &run : table.runs) {
        const int i = front.shown_score_count++;
        shown_score &shown = front.shown_scores[i];
        shown = shown_score();
        shown.score = run.score;
        copy_field(shown.level, upper(level_words(run.level)));
        copy_field(shown.name, run.name);
        copy_field(shown.date, run.date);
        copy_field(shown.time, run.time);
        shown.ticks = run.ticks;
        shown.proven = proofs[size_t(i)] == proof_holds;
        // The moment it ended, as the table writes it, reads in order as text.
        if (newest < 0 ||
            run.date + run.time > table.runs[size_t(newest)].date + table.runs[size_t(newest)].time)
            newest = i;
        shown_recordings.push_back(run.recording == no_recording ? ""
                                                                 : folder + "/" + run.recording);
    }
    if (newest >= 0)
        front.shown_scores[newest].newest = 1;
}

std::string shown_run_recording(int rank)
{
    return rank >= 0 && size_t(rank) < shown_recordings.size() ? shown_recordings[size_t(rank)]
                                                               : "";
}

int print_scores(std::FILE *out, std::FILE *err)
{
    const std::string folder = score_folder();
    if (folder.empty()) {
        say(err, no_score_folder_message);
        return 1;
    }
    const std::string path = score_table_path(folder);
    score_table table;
    std::string problem;
    switch (read_kept_table(folder, &table, &problem)) {
    case table_sound:
        break;
    case table_damaged:
        say(err, path + ": " + problem +
                     "; the next run to enter keeps it aside and starts a new table");
        return 1;
    case table_later:
    case table_unreadable:
        say(err, path + ": " + problem);
        return 1;
    }
    if (table.runs.empty()) {
        std::fprintf(out, "No runs in the high-score table yet (%s).\n", printable(path).c_str());
        return 0;
    }

    std::fprintf(out, "High scores (%s):\n", printable(path).c_str());
    int name_width = 4;
    for (const scored_run &run : table.runs)
        name_width = std::max(name_width, int(run.name.size()));
    std::fprintf(out, "%4s %10s %5s %9s  %-19s  %-*s  %-8s  %s\n", "RANK", "SCORE", "LEVEL",
                 "LENGTH", "DATE", name_width, "NAME", "PROOF", "RECORDING");
    const std::vector<proof_state> proofs = prove_runs(folder, table);
    for (size_t i = 0; i < table.runs.size(); i++) {
        const scored_run &run = table.runs[i];
        const std::string recording = run.recording == no_recording ? std::string(no_recording)
                                                                    : folder + "/" + run.recording;
        std::fprintf(out, "%4d %10d %5s %9s  %s %s  %-*s  %-8s  %s\n", int(i + 1), int(run.score),
                     level_words(run.level).c_str(), length_words(run.ticks).c_str(),
                     run.date.c_str(), run.time.c_str(), name_width, run.name.c_str(),
                     proof_words(proofs[i]), recording.c_str());
    }
    return 0;
}

int verify_kept_recording(const std::string &path, std::FILE *out, std::FILE *err)
{
    playthrough played;
    const int status = verify_recording(path, out, err, &played);
    const std::string folder = score_folder();
    score_table table;
    std::string problem;
    file_identity file, kept;
    // Its own verdict stands when it did not play, or when the table does not keep it.
    if (status != 0 || folder.empty() || !i_identity_of(path, &file) ||
        read_kept_table(folder, &table, &problem) != table_sound)
        return status;
    for (size_t i = 0; i < table.runs.size(); i++) {
        const scored_run &run = table.runs[i];
        if (run.recording == no_recording || !i_identity_of(folder + "/" + run.recording, &kept) ||
            !is_same_file(file, kept))
            continue;
        const std::string entry = "run " + std::to_string(i + 1) + " of the high-score table (" +
                                  score_words(run.score, run.level) + ", " + run.name + ", " +
                                  run.date + " " + run.time + ")";
        if (played.score == run.score && played.level == run.level) {
            say(out, path + ": it proves " + entry);
            return 0;
        }
        say(err, path + ": it does not prove " + entry + ": it plays to " +
                     score_words(played.score, played.level));
        return 1;
    }
    return 0;
}

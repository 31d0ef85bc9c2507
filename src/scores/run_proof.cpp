// SPDX-License-Identifier: MIT
// run_proof.cpp: each run's recording played through in a child trial, and the outcomes kept in proofs.txt by the file's identity.
#include "scores/run_proof.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "platform/i_child_trial.h"
#include "platform/i_file_identity.h"
#include "platform/i_file_read.h"
#include "platform/i_whole_file.h"
#include "recording/verify.h"

const char proof_file[] = "proofs.txt";

namespace {

const char proofs_first_line[] = "krellwick-proofs 1";
const size_t proofs_largest_file = 16 * 1024;

// Playing through costs about a second of processor time for twelve
// minutes of play at level 12, so twenty seconds are some four hours of
// play.  A recording that takes longer is too long, and is remembered so:
// start-up does not pay for it again.  The address space is the recording
// read whole (at most 64 MiB of text) and the game.
const trial_bounds proof_bounds = {
    2048ull << 20,   // address space playing may add
    20000,           // processor time
    2000,            // no processor time at all for this long, after...
    3000,            // ...this long, is a hang
    200000,          // the game's running time, the last resort
};

enum outcome_kind { came_to_score, came_to_nothing, took_too_long };

// What a recording came to, and the identity of the file it was read from.
struct known_outcome {
    std::string recording;
    file_identity file;
    outcome_kind kind = came_to_nothing;
    int32_t score = 0, level = 0;
};

bool same_identity(const file_identity &a, const file_identity &b)
{
    return is_same_file(a, b) && a.size == b.size && a.modified_ns == b.modified_ns &&
           a.changed_ns == b.changed_ns;
}

// A whole number from 0, written as write_outcomes writes it: a time in
// nanoseconds has 19 digits, more than a recording's numbers may.
bool read_number(const std::string &word, long long *value)
{
    const char *end = word.data() + word.size();
    const std::from_chars_result read = std::from_chars(word.data(), end, *value);
    return !word.empty() && word[0] >= '0' && word[0] <= '9' && read.ec == std::errc() &&
           read.ptr == end;
}

// The words of a line between single spaces, as write_outcomes puts them.
std::vector<std::string> words_of(const std::string &line)
{
    std::vector<std::string> words;
    for (size_t at = 0; at <= line.size();) {
        const size_t space = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, space - at));
        at = space + 1;
    }
    return words;
}

// One line of proofs.txt: "RECORDING DEVICE INODE SIZE MODIFIED CHANGED"
// and "score SCORE LEVEL", "fails" or "too-long".
bool read_outcome(const std::string &line, known_outcome *out)
{
    const std::vector<std::string> word = words_of(line);
    long long n[5], score, level;
    if (word.size() < 7)
        return false;
    for (int i = 0; i < 5; i++)
        if (!read_number(word[size_t(i) + 1], &n[i]))
            return false;
    out->recording = word[0];
    out->file = {static_cast<unsigned long long>(n[0]), static_cast<unsigned long long>(n[1]),
                 static_cast<unsigned long long>(n[2]), n[3], n[4]};
    if (word.size() == 9 && word[6] == "score" && read_number(word[7], &score) &&
        score <= std::numeric_limits<int32_t>::max() && read_number(word[8], &level) &&
        level <= level_all_cleared) {
        out->kind = came_to_score;
        out->score = int32_t(score);
        out->level = int32_t(level);
        return true;
    }
    out->kind = word[6] == "fails" ? came_to_nothing : took_too_long;
    return word.size() == 7 && (word[6] == "fails" || word[6] == "too-long");
}

// What proofs.txt holds, as far as it can be read: a line that cannot is
// passed over, and its recording is played again.
std::vector<known_outcome> read_outcomes(const std::string &path)
{
    std::vector<known_outcome> known;
    const file_reading r = i_read_small_file(path, proofs_largest_file);
    if (r.outcome != file_read || r.bytes.rfind(std::string(proofs_first_line) + "\n", 0) != 0)
        return known;
    known_outcome outcome;
    for (size_t at = r.bytes.find('\n') + 1; at < r.bytes.size();) {
        const size_t end = std::min(r.bytes.find('\n', at), r.bytes.size());
        if (read_outcome(r.bytes.substr(at, end - at), &outcome))
            known.push_back(outcome);
        at = end + 1;
    }
    return known;
}

std::string write_outcomes(const std::vector<known_outcome> &known)
{
    std::string text = std::string(proofs_first_line) + "\n";
    for (const known_outcome &o : known) {
        text += o.recording + " " + std::to_string(o.file.device) + " " +
                std::to_string(o.file.inode) + " " + std::to_string(o.file.size) + " " +
                std::to_string(o.file.modified_ns) + " " + std::to_string(o.file.changed_ns);
        text += o.kind == came_to_score
                    ? " score " + std::to_string(o.score) + " " + std::to_string(o.level) + "\n"
                : o.kind == came_to_nothing ? " fails\n"
                                            : " too-long\n";
    }
    return text;
}

const known_outcome *find_outcome(const std::vector<known_outcome> &known,
                                  const std::string &recording, const file_identity &file)
{
    for (const known_outcome &o : known)
        if (o.recording == recording && same_identity(o.file, file))
            return &o;
    return nullptr;
}

// The child's part: the recording it plays, and what it came to in words.
std::string playing_path;

std::string play_in_child()
{
    const playthrough played = play_through(playing_path);
    return played.problem.empty()
               ? std::to_string(played.score) + " " + std::to_string(played.level)
               : "fails";
}

// What the recording at path comes to, played through in a child.  False
// when the child gave no verdict to keep (it could not start, crashed or
// hung): the next look plays it again.
bool play_in_trial(const std::string &path, known_outcome *out)
{
    playing_path = path;
    const trial_outcome trial =
        i_run_child_trial(start_playing_through, play_in_child, proof_bounds);
    if (trial.end == trial_worked_too_long) {
        out->kind = took_too_long;
        return true;
    }
    if (trial.end != trial_judged)
        return false;
    const std::vector<std::string> words = words_of(trial.verdict);
    long long score, level;
    if (words.size() == 2 && read_number(words[0], &score) && read_number(words[1], &level)) {
        out->kind = came_to_score;
        out->score = int32_t(score);
        out->level = int32_t(level);
    } else {
        out->kind = came_to_nothing;
    }
    return true;
}

proof_state proof_of(const known_outcome &o, const scored_run &run)
{
    switch (o.kind) {
    case came_to_score:
        return o.score == run.score && o.level == run.level ? proof_holds : proof_differs;
    case came_to_nothing:
        return proof_fails;
    case took_too_long:
        break;
    }
    return proof_too_long;
}

}   // namespace

std::vector<proof_state> prove_runs(const std::string &folder, const score_table &table)
{
    const std::string proofs_path = folder + "/" + proof_file;
    const std::vector<known_outcome> known = read_outcomes(proofs_path);
    std::vector<known_outcome> now;   // of the recordings the table names
    std::vector<proof_state> proofs;
    bool learnt = false;
    for (const scored_run &run : table.runs) {
        file_identity file;
        if (run.recording == no_recording) {
            proofs.push_back(proof_no_recording);
            continue;
        }
        const std::string path = folder + "/" + run.recording;
        // A link counts as the file it leads to, which is what plays.
        if (!i_identity_of(path, &file)) {
            proofs.push_back(proof_missing);
            continue;
        }
        const known_outcome *found = find_outcome(now, run.recording, file);
        if (!found)
            found = find_outcome(known, run.recording, file);
        known_outcome outcome;
        if (found) {
            outcome = *found;
        } else if (play_in_trial(path, &outcome)) {
            outcome.recording = run.recording;
            outcome.file = file;
            learnt = true;
        } else {
            proofs.push_back(proof_fails);
            continue;
        }
        if (!find_outcome(now, run.recording, file))
            now.push_back(outcome);
        proofs.push_back(proof_of(outcome, run));
    }
    // Only a time saver: a folder that cannot take it plays them again next time.
    if (learnt)
        i_write_whole_file(proofs_path, write_outcomes(now));
    return proofs;
}

void note_entered_run(const std::string &folder, const score_table &table, const scored_run &run)
{
    file_identity file;
    if (run.recording == no_recording || !i_identity_of(folder + "/" + run.recording, &file))
        return;
    const std::string proofs_path = folder + "/" + proof_file;
    std::vector<known_outcome> kept;
    for (const known_outcome &o : read_outcomes(proofs_path))
        if (o.recording != run.recording &&
            std::any_of(table.runs.begin(), table.runs.end(),
                        [&o](const scored_run &r) { return r.recording == o.recording; }))
            kept.push_back(o);
    known_outcome entered;
    entered.recording = run.recording;
    entered.file = file;
    entered.kind = came_to_score;
    entered.score = run.score;
    entered.level = run.level;
    kept.push_back(entered);
    i_write_whole_file(proofs_path, write_outcomes(kept));
}

const char *proof_words(proof_state state)
{
    switch (state) {
    case proof_holds:
        return "yes";
    case proof_no_recording:
        return "none";
    case proof_missing:
        return "missing";
    case proof_differs:
        return "differs";
    case proof_fails:
        return "fails";
    case proof_too_long:
        break;
    }
    return "too long";
}

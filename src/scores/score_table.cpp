// SPDX-License-Identifier: MIT
// score_table.cpp: the high-score table's text read strictly and written, and the ranking of a run.
#include "scores/score_table.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "platform/i_file_read.h"
#include "recording/recording_values.h"

const char score_table_name[] = "krellwick-scores";
const char no_recording[] = "-";

bool operator==(const scored_run &a, const scored_run &b)
{
    return a.score == b.score && a.level == b.level && a.ticks == b.ticks && a.date == b.date &&
           a.time == b.time && a.recording == b.recording && a.name == b.name;
}

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t';
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// The next word of a line from at, spaces and tabs skipped before it.
std::string_view next_word(std::string_view line, size_t *at)
{
    while (*at < line.size() && is_blank(line[*at]))
        (*at)++;
    const size_t start = *at;
    while (*at < line.size() && !is_blank(line[*at]))
        (*at)++;
    return line.substr(start, *at - start);
}

// The rest of a line from at, without the blanks at either end.
std::string_view rest_of(std::string_view line, size_t at)
{
    while (at < line.size() && is_blank(line[at]))
        at++;
    line = line.substr(at);
    while (!line.empty() && is_blank(line.back()))
        line.remove_suffix(1);
    return line;
}

// Digits at the given places of word and the given separator between them,
// each field within its bounds: "2026-12-23" or "14:05:09".
bool read_fields(std::string_view word, char separator, const int low[3], const int high[3])
{
    if (word.size() < 8 || word.size() > 10)
        return false;
    size_t at = 0;
    for (int field = 0; field < 3; field++) {
        const size_t width = (field == 0 && word.size() == 10) ? 4 : 2;
        if (field > 0) {
            if (at >= word.size() || word[at] != separator)
                return false;
            at++;
        }
        if (at + width > word.size())
            return false;
        int value = 0;
        for (size_t i = 0; i < width; i++) {
            if (!is_digit(word[at + i]))
                return false;
            value = value * 10 + (word[at + i] - '0');
        }
        if (value < low[field] || value > high[field])
            return false;
        at += width;
    }
    return at == word.size();
}

bool is_date(std::string_view word)
{
    static const int low[3] = {0, 1, 1}, high[3] = {9999, 12, 31};
    return word.size() == 10 && read_fields(word, '-', low, high);
}

bool is_time(std::string_view word)
{
    static const int low[3] = {0, 0, 0}, high[3] = {23, 59, 60};
    return word.size() == 8 && read_fields(word, ':', low, high);
}

bool is_clean_name(std::string_view name)
{
    if (name.empty() || name.size() > size_t(score_name_longest))
        return false;
    for (char c : name)
        if (c < 0x20 || c > 0x7e)
            return false;
    return !is_blank(name.front()) && !is_blank(name.back());
}

// "" or what is wrong with a run line's words after "run".
std::string read_run(std::string_view line, size_t at, scored_run *run)
{
    long long n;
    const std::string_view score = next_word(line, &at);
    if (!read_whole(score, 1, std::numeric_limits<int32_t>::max(), &n))
        return "the score is not a whole number from 1";
    run->score = int32_t(n);
    if (!read_whole(next_word(line, &at), 0, level_all_cleared, &n))
        return "the level is not a whole number from 0 to " + std::to_string(level_all_cleared);
    run->level = int32_t(n);
    if (!read_whole(next_word(line, &at), 0, 999999999999999999LL, &n))
        return "the length is not a whole number of ticks";
    run->ticks = n;
    const std::string_view date = next_word(line, &at);
    if (!is_date(date))
        return "the date is not YYYY-MM-DD";
    run->date = std::string(date);
    const std::string_view time = next_word(line, &at);
    if (!is_time(time))
        return "the time is not HH:MM:SS";
    run->time = std::string(time);
    const std::string recording(next_word(line, &at));
    if (recording != no_recording && !is_recording_name(recording))
        return "the recording is neither '-' nor a file name ending in .rec";
    run->recording = recording;
    const std::string_view name = rest_of(line, at);
    if (!is_clean_name(name))
        return "the name is not 1 to " + std::to_string(score_name_longest) +
               " characters of printable ASCII";
    run->name = std::string(name);
    return "";
}

// "" or what is wrong with the first line: the table's name, one space and
// the version, a number written without a leading zero, as every version of
// the game writes it.
table_state read_header(std::string_view line, std::string *problem)
{
    const std::string_view name = std::string_view(score_table_name);
    const std::string_view version =
        line.size() > name.size() && line.substr(0, name.size()) == name && line[name.size()] == ' '
            ? line.substr(name.size() + 1)
            : std::string_view();
    long long n;
    if (version.empty() || version[0] == '0' || !read_whole(version, 1, 999999, &n)) {
        *problem = std::string("line 1: not a high-score table (it must start with \"") +
                   score_table_name + " " + std::to_string(score_table_version) + "\")";
        return table_damaged;
    }
    if (n > score_table_version) {
        *problem = "a table of version " + std::to_string(n) + ", which this game (version " +
                   std::to_string(score_table_version) + " tables) does not know";
        return table_later;
    }
    return table_sound;
}

}   // namespace

static std::string larger_than_a_table()
{
    return "larger than a table can be (" + std::to_string(score_table_largest_file) + " bytes)";
}

table_state read_score_table(const std::string &text, score_table *out, std::string *problem)
{
    *out = score_table();
    problem->clear();
    if (text.size() > size_t(score_table_largest_file)) {
        *problem = larger_than_a_table();
        return table_damaged;
    }
    if (text.empty()) {
        *problem = "it is empty";
        return table_damaged;
    }
    size_t at = 0;
    int number = 0;
    bool ended = false;
    auto damaged = [&](const std::string &what) {
        *problem = "line " + std::to_string(number) + ": " + what;
        *out = score_table();
        return table_damaged;
    };
    while (at < text.size()) {
        number++;
        const size_t newline = text.find('\n', at);
        if (newline == std::string::npos)
            return damaged("cut short: the file ends inside it, without a newline");
        std::string_view line(text.data() + at, newline - at);
        at = newline + 1;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        for (char c : line)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f)
                return damaged("a control byte where text belongs");
        if (number == 1) {
            const table_state state = read_header(line, problem);
            if (state != table_sound)
                return state;
            continue;
        }
        if (rest_of(line, 0).empty() || rest_of(line, 0)[0] == '#')
            continue;
        if (ended)
            return damaged("text after the end line");
        size_t word_at = 0;
        const std::string_view command = next_word(line, &word_at);
        if (command == "run") {
            if (out->runs.size() == size_t(score_table_runs))
                return damaged("more than " + std::to_string(score_table_runs) + " runs");
            scored_run run;
            const std::string wrong = read_run(line, word_at, &run);
            if (!wrong.empty())
                return damaged(wrong);
            if (!out->runs.empty() && run.score > out->runs.back().score)
                return damaged("a score above the one before: the runs are not best first");
            out->runs.push_back(run);
        } else if (command == "end") {
            long long n;
            const std::string_view count = next_word(line, &word_at);
            if (!read_whole(count, 0, score_table_runs, &n) || !rest_of(line, word_at).empty())
                return damaged("the end line needs the number of runs");
            if (n != static_cast<long long>(out->runs.size()))
                return damaged("the end line counts " + std::to_string(n) +
                               " runs, the table holds " + std::to_string(out->runs.size()));
            ended = true;
        } else {
            return damaged("neither a run nor the end line");
        }
    }
    if (!ended) {
        *problem = "it ends after line " + std::to_string(number) +
                   " without its end line: it is cut short";
        *out = score_table();
        return table_damaged;
    }
    return table_sound;
}

table_state load_score_table(const std::string &path, score_table *out, std::string *problem)
{
    *out = score_table();
    problem->clear();
    const file_reading r = i_read_small_file(path, score_table_largest_file);
    switch (r.outcome) {
    case file_read:
        return read_score_table(r.bytes, out, problem);
    case file_absent:
        if (r.error == ENOENT)
            return table_sound;
        break;
    case file_not_regular:
        *problem = r.kind == kind_folder ? "it is a folder" : "it is not a regular file";
        return table_unreadable;
    case file_too_large:
        *problem = larger_than_a_table();
        return table_damaged;
    default:
        break;
    }
    *problem = std::string("cannot read it: ") + std::strerror(r.error);
    return table_unreadable;
}

std::string write_score_table(const score_table &table)
{
    std::string text =
        std::string(score_table_name) + " " + std::to_string(score_table_version) + "\n";
    for (const scored_run &run : table.runs)
        text += "run " + std::to_string(run.score) + " " + std::to_string(run.level) + " " +
                std::to_string(run.ticks) + " " + run.date + " " + run.time + " " + run.recording +
                " " + run.name + "\n";
    return text + "end " + std::to_string(table.runs.size()) + "\n";
}

size_t place_of(const score_table &table, int32_t score)
{
    size_t place = 0;
    while (place < table.runs.size() && table.runs[place].score >= score)
        place++;
    return place;
}

std::vector<scored_run> insert_run(score_table *table, const scored_run &run)
{
    const size_t place = place_of(*table, run.score);
    if (place >= size_t(score_table_runs))
        return {run};
    table->runs.insert(table->runs.begin() + static_cast<long>(place), run);
    std::vector<scored_run> dropped;
    while (table->runs.size() > size_t(score_table_runs)) {
        dropped.insert(dropped.begin(), table->runs.back());
        table->runs.pop_back();
    }
    return dropped;
}

void set_run_moment(const local_moment &moment, scored_run *run)
{
    char text[40];
    if (moment.year < 0) {
        run->date = "0000-01-01";
        run->time = "00:00:00";
    } else if (moment.year > 9999) {
        run->date = "9999-12-31";
        run->time = "23:59:59";
    } else {
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", int(moment.year), moment.month,
                      moment.day);
        run->date = text;
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", moment.hour, moment.minute,
                      moment.second);
        run->time = text;
    }
}

std::string clean_name(const std::string &name)
{
    std::string clean;
    for (char c : name) {
        if (clean.size() == size_t(score_name_longest))
            break;
        clean += c == '\t' ? ' ' : (c >= 0x20 && c <= 0x7e) ? c : '?';
    }
    const std::string_view trimmed = rest_of(clean, 0);
    return trimmed.empty() ? "player" : std::string(trimmed);
}

bool is_recording_name(const std::string &word)
{
    const std::string suffix = ".rec";
    if (word.size() <= suffix.size() || word.size() > 64 || word[0] == '.' || word[0] == '-' ||
        word.compare(word.size() - suffix.size(), suffix.size(), suffix) != 0)
        return false;
    for (char c : word)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || is_digit(c) || c == '.' ||
              c == '_' || c == '-'))
            return false;
    return true;
}

// SPDX-License-Identifier: MIT
// test_score_table.cpp: the high-score table's text: good and bad files, its exact first line, dates of any clock, a full table and an 11th run, ties.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "scores/score_table.h"
#include "support/headless.h"

namespace {

// Checks the high-score table through its text form, its ordering and its display words. The two
// builders supply valid input: a_run gives a complete run and table_text wraps run lines in a
// header and an end line, so a case can spoil one thing at a time. Reader tests pass text to
// read_score_table and look at the result code, the runs and the problem message together.
// Insertion tests start from full_table, where a run's name is its score, so a dropped or shifted
// run identifies itself.
scored_run a_run(int32_t score, const std::string &name = "ada")
{
    scored_run run;
    run.score = score;
    run.level = 2;
    run.ticks = 61000;
    run.date = "2026-12-23";
    run.time = "14:05:09";
    run.recording = "run-20261223-140509.rec";
    run.name = name;
    return run;
}

// The count is passed in, not taken from the runs, so that a case can state a wrong one:
// table_text(one_run, 2) holds one run line and "end 2". Non-empty runs must finish with a
// newline, or the end line would join the last run.
std::string table_text(const std::string &runs, int count)
{
    return "krellwick-scores 1\n" + runs + "end " + std::to_string(count) + "\n";
}

const std::string one_run = "run 310 2 61000 2026-12-23 14:05:09 run-20261223-140509.rec ada\n";

TEST(score_table, what_the_writer_writes_the_reader_reads_back)
{
    score_table table;
    // Scores must not rise from one run to the next, or the reader refuses the text; the two runs
    // of 310 show that a tie is allowed.
    table.runs = {a_run(500, "Ada Lovelace"), a_run(310), a_run(310, "bob"), a_run(1)};
    table.runs[1].level = level_all_cleared;
    table.runs[2].recording = no_recording;
    table.runs[3].ticks = 0;
    const std::string text = write_score_table(table);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(text.rfind("krellwick-scores 1\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nrun 310 2 61000 2026-12-23 14:05:09 - bob\n"), std::string::npos)
        << text;

    score_table read;
    std::string problem;
    ASSERT_EQ(read_score_table(text, &read, &problem), table_sound) << problem;
    EXPECT_TRUE(read.runs == table.runs);
}

TEST(score_table, good_files_read_as_their_runs)
{
    struct {
        const char *what;
        std::string text;
        size_t runs;
    } cases[] = {
        {"no runs", table_text("", 0), 0},
        {"one run", table_text(one_run, 1), 1},
        {"comments and blank lines",
         "krellwick-scores 1\n# best first\n\n" + one_run + "end 1\n\n#\n", 1},
        {"carriage returns",
         "krellwick-scores 1\r\n" + one_run.substr(0, one_run.size() - 1) + "\r\nend 1\r\n", 1},
        {"a name with spaces, tabs between words",
         table_text("run\t310 2 61000 2026-12-23 14:05:09 -  Ada King  \n", 1), 1},
        {"ten runs",
         table_text(
             [] {
                 // Ten identical lines are in valid order because equal scores may follow each
                 // other, and ten is the most a table may hold.
                 std::string runs;
                 for (int i = 0; i < 10; i++)
                     runs += one_run;
                 return runs;
             }(),
             10),
         10},
    };
    for (const auto &c : cases) {
        score_table table;
        std::string problem;
        EXPECT_EQ(read_score_table(c.text, &table, &problem), table_sound)
            << c.what << ": " << problem;
        EXPECT_EQ(table.runs.size(), c.runs) << c.what;
    }
    // The loop above compares only the number of runs, so the name is checked here: the spaces
    // around it go, the one inside it stays.
    score_table table;
    std::string problem;
    read_score_table(table_text("run 310 2 61000 2026-12-23 14:05:09 -  Ada King  \n", 1), &table,
                     &problem);
    EXPECT_EQ(table.runs.at(0).name, "Ada King");
}

TEST(score_table, bad_files_are_damaged_and_say_where)
{
    const std::string run_words = "run 310 2 61000 2026-12-23 14:05:09 run-1.rec ada";
    // Replaces the first match only, so the text sought must occur in run_words and must not turn
    // up earlier in another field; if it is absent, replace throws. For example " 2 " to " 14 "
    // gives "run 310 14 61000 ...".
    auto with = [&](const std::string &from, const std::string &to) {
        std::string line = run_words;
        line.replace(line.find(from), from.size(), to);
        return table_text(line + "\n", 1);
    };
    // Each message is matched by a fragment. The score 2147483648 is one more than an int32_t can
    // hold. The control byte's literal is split because a hex escape takes in every hex digit
    // after it, and "da" would become part of it. The 70000 '#' form a comment line, so only the
    // size can be what is refused.
    struct {
        const char *what;
        std::string text;
        const char *said;
    } cases[] = {
        {"empty", "", "empty"},
        {"another file", "krellwick-recording 1\n", "line 1: not a high-score table"},
        {"no version", "krellwick-scores\nend 0\n", "line 1"},
        {"cut short in a line", "krellwick-scores 1\n" + one_run.substr(0, 20), "cut short"},
        {"cut short at a line's end", "krellwick-scores 1\n" + one_run, "without its end line"},
        {"a count that differs", table_text(one_run, 2), "counts 2 runs, the table holds 1"},
        {"text after the end", table_text("", 0) + one_run, "line 3: text after the end line"},
        {"eleven runs",
         table_text(
             [] {
                 std::string runs;
                 for (int i = 0; i < 11; i++)
                     runs += "run 310 2 61000 2026-12-23 14:05:09 - ada\n";
                 return runs;
             }(),
             11),
         "line 12: more than 10 runs"},
        {"not best first", table_text(one_run + "run 311 2 61000 2026-12-23 14:05:09 - ada\n", 2),
         "line 3: a score above the one before"},
        {"a score of 0", with("310", "0"), "the score"},
        {"a score too large", with("310", "2147483648"), "the score"},
        {"a level past 13", with(" 2 ", " 14 "), "the level"},
        {"a negative length", with("61000", "-1"), "the length"},
        {"a date that is none", with("2026-12-23", "2026-13-01"), "the date"},
        {"a time that is none", with("14:05:09", "24:00:00"), "the time"},
        {"a recording outside the folder", with("run-1.rec", "../run-1.rec"), "the recording"},
        {"a recording that is hidden", with("run-1.rec", ".run.rec"), "the recording"},
        {"a recording of another kind", with("run-1.rec", "run-1.txt"), "the recording"},
        {"no name", with(" ada", ""), "the name"},
        {"a name too long", with("ada", std::string(33, 'a')), "the name"},
        {"a name not ASCII", with("ada", "\xc3\xa5sa"), "the name"},
        {"a control byte",
         with("ada", "a\x01"
                     "da"),
         "a control byte"},
        {"an unknown line", table_text("best 310\n", 0), "line 2: neither a run nor the end line"},
        {"too large", "krellwick-scores 1\n" + std::string(70000, '#') + "\nend 0\n", "larger"},
    };
    for (const auto &c : cases) {
        score_table table;
        // The table starts with a run in it, so the emptiness check below proves that a failed
        // read clears old content.
        table.runs.push_back(a_run(1));
        std::string problem;
        EXPECT_EQ(read_score_table(c.text, &table, &problem), table_damaged) << c.what;
        EXPECT_NE(problem.find(c.said), std::string::npos) << c.what << ": " << problem;
        EXPECT_TRUE(table.runs.empty()) << c.what;
    }
}

TEST(score_table, the_first_line_is_exact_and_a_later_version_is_told_from_a_damaged_table)
{
    struct {
        const char *first_line;
        table_state state;
    } cases[] = {
        {"krellwick-scores 1", table_sound},   // as every version writes it
        {"krellwick-scores 1\r", table_sound},  {"krellwick-scores 2", table_later},
        {"krellwick-scores 10", table_later},   {"krellwick-scores 01", table_damaged},
        {"krellwick-scores 02", table_damaged}, {"krellwick-scores 0", table_damaged},
        {"krellwick-scores +1", table_damaged}, {"krellwick-scores  1", table_damaged},
        {"krellwick-scores\t1", table_damaged}, {" krellwick-scores 1", table_damaged},
        {"krellwick-scores 1 ", table_damaged}, {"krellwick-scores 1 # a comment", table_damaged},
    };
    for (const auto &c : cases) {
        score_table table;
        std::string problem;
        EXPECT_EQ(read_score_table(std::string(c.first_line) + "\nend 0\n", &table, &problem),
                  c.state)
            << c.first_line << ": " << problem;
        if (c.state == table_damaged) {
            EXPECT_NE(problem.find("line 1: not a high-score table"), std::string::npos) << problem;
        }
    }
    score_table table;
    std::string problem;
    EXPECT_EQ(read_score_table("krellwick-scores 2\nwhatever it holds\n", &table, &problem),
              table_later);
    EXPECT_NE(problem.find("version 2"), std::string::npos) << problem;
}

TEST(score_table, a_run_ended_at_any_clock_is_written_as_the_reader_takes_it)
{
    struct {
        local_moment moment;
        const char *date, *time;
    } cases[] = {
        {{2026, 12, 23, 14, 5, 9}, "2026-12-23", "14:05:09"},
        {{999, 3, 1, 7, 8, 9}, "0999-03-01", "07:08:09"},
        {{12, 1, 2, 0, 0, 0}, "0012-01-02", "00:00:00"},
        {{0, 1, 1, 0, 0, 0}, "0000-01-01", "00:00:00"},
        {{9999, 12, 31, 23, 59, 60}, "9999-12-31", "23:59:60"},
        {{12000, 6, 1, 12, 0, 0}, "9999-12-31", "23:59:59"},
        {{-44, 3, 15, 12, 0, 0}, "0000-01-01", "00:00:00"},
        {{std::numeric_limits<long long>::max()}, "9999-12-31", "23:59:59"},
        {{std::numeric_limits<long long>::min()}, "0000-01-01", "00:00:00"},
    };
    for (const auto &c : cases) {
        scored_run run = a_run(310);
        set_run_moment(c.moment, &run);
        EXPECT_EQ(run.date, c.date) << c.moment.year;
        EXPECT_EQ(run.time, c.time) << c.moment.year;
        score_table table, read;
        table.runs = {run};
        std::string problem;
        EXPECT_EQ(read_score_table(write_score_table(table), &read, &problem), table_sound)
            << c.moment.year << ": " << problem;
        EXPECT_TRUE(read.runs == table.runs) << c.moment.year;
    }
}

TEST(score_table, a_missing_file_is_an_empty_table_and_a_folder_cannot_be_read)
{
    const temp_folder made;
    const std::string &folder = made.path;
    score_table table;
    std::string problem;
    // This must come before write_file below, while the file does not yet exist.
    EXPECT_EQ(load_score_table(folder + "/scores.txt", &table, &problem), table_sound);
    EXPECT_TRUE(table.runs.empty());
    EXPECT_EQ(load_score_table(folder, &table, &problem), table_unreadable);
    EXPECT_EQ(problem, "it is a folder");
    write_file(folder + "/scores.txt", table_text(one_run, 1));
    EXPECT_EQ(load_score_table(folder + "/scores.txt", &table, &problem), table_sound);
    EXPECT_EQ(table.runs.size(), 1u);
}

// Ten runs of 100, 90, ... 10, each named by its score.
score_table full_table()
{
    score_table table;
    for (int score = 100; score >= 10; score -= 10)
        table.runs.push_back(a_run(score, std::to_string(score)));
    return table;
}

std::vector<std::string> names(const score_table &table)
{
    std::vector<std::string> shown;
    for (const scored_run &run : table.runs)
        shown.push_back(run.name);
    return shown;
}

TEST(score_table, an_eleventh_run_pushes_out_the_last_or_does_not_enter)
{
    // A place of 10 is one past the last index and means the run does not enter. A score of 55
    // goes below 60 at index 4, so its place is 5; a score of 10 ties with the last run and gets
    // 10.
    struct {
        int32_t score;
        size_t place;
        const char *dropped;
    } cases[] = {
        {1000, 0, "10"}, {55, 5, "10"}, {11, 9, "10"}, {10, 10, "new"}, {5, 10, "new"},
    };
    for (const auto &c : cases) {
        score_table table = full_table();
        // Asked before insert_run, which changes the table the place refers to.
        EXPECT_EQ(place_of(table, c.score), c.place) << c.score;
        // What comes back is whatever did not fit, which may be the new run itself.
        const std::vector<scored_run> dropped = insert_run(&table, a_run(c.score, "new"));
        ASSERT_EQ(dropped.size(), 1u) << c.score;
        EXPECT_EQ(dropped[0].name, c.dropped) << c.score;
        EXPECT_EQ(table.runs.size(), 10u);
        // Without this guard, place 10 would index past the end of the ten runs.
        if (c.place < 10) {
            EXPECT_EQ(table.runs[c.place].name, "new") << c.score;
        }
    }
}

TEST(score_table, an_equal_score_ranks_below_the_earlier_run)
{
    score_table table;
    for (const char *name : {"first", "second", "third"})
        EXPECT_TRUE(insert_run(&table, a_run(50, name)).empty());
    insert_run(&table, a_run(60, "best"));
    insert_run(&table, a_run(40, "worst"));
    EXPECT_EQ(names(table),
              (std::vector<std::string>{"best", "first", "second", "third", "worst"}));

    // In a full table a tie with the last run does not enter; one above it does.
    score_table full = full_table();
    // The tie with 20 at index 8 puts the new run at index 9, and the run of 10 falls out.
    insert_run(&full, a_run(20, "tie"));
    EXPECT_EQ(full.runs[8].name, "20");
    EXPECT_EQ(full.runs[9].name, "tie");
}

TEST(score_table, names_levels_and_lengths_as_the_table_shows_them)
{
    EXPECT_EQ(clean_name("ada"), "ada");
    EXPECT_EQ(clean_name("  Ada King "), "Ada King");
    // Only the escape byte is replaced; the printable rest of the sequence stays. Replacement goes
    // byte by byte, so the two-byte letter below becomes two question marks.
    EXPECT_EQ(clean_name("a\nb\x1b[31m"), "a?b?[31m");
    EXPECT_EQ(clean_name("\xc3\xa5sa"), "??sa");
    EXPECT_EQ(clean_name(std::string(40, 'x')), std::string(32, 'x'));
    // Nothing is left after trimming, so the fallback name is used, as for an empty one.
    EXPECT_EQ(clean_name(" \t "), "player");
    EXPECT_EQ(clean_name(""), "player");

    EXPECT_EQ(level_for_table(0), 0);
    EXPECT_EQ(level_for_table(12), 12);
    // 12 is the last level kept as a number; from 13 on, all values become the one marker.
    EXPECT_EQ(level_for_table(13), level_all_cleared);
    EXPECT_EQ(level_for_table(5000), level_all_cleared);
    EXPECT_EQ(level_for_table(2147483647LL), level_all_cleared);
    EXPECT_EQ(level_words(12), "12");
    EXPECT_EQ(level_words(level_all_cleared), "all");

    // Lengths are in milliseconds and part seconds are dropped, so 7999 shows 7 seconds. 3723000
    // is 3600 + 2 * 60 + 3 seconds: with an hour present, the minutes are padded to two digits.
    EXPECT_EQ(length_words(0), "0:00");
    EXPECT_EQ(length_words(7999), "0:07");
    EXPECT_EQ(length_words(750000), "12:30");
    EXPECT_EQ(length_words(3723000), "1:02:03");
}

}   // namespace

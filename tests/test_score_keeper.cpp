// SPDX-License-Identifier: MIT
// test_score_keeper.cpp: runs entered into the table on disk: recordings kept and removed, a damaged table kept aside, the lock and its file, an unwritable folder, a full disk, games ending at once, kills during the write.
// Over 400 lines: each way the table's write can fail (an unwritable folder, a full disk or tmpfs,
// a kill, games at once) is a case of its own on one fixture.
#include "support/headless.h"
#include "support/refusals.h"
#include "support/seed.h"
#include "support/unprivileged.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "scores/score_keeper.h"
#include "scores/score_table.h"

namespace {

// Every run made here carries the same date and time, and file names are made from them, so the
// tests can foretell the names and see how clashes are settled: run-20261223-140509.rec, then
// run-20261223-140509-2.rec.
scored_run a_run(int32_t score, const std::string &name)
{
    scored_run run;
    run.score = score;
    run.level = 1;
    run.ticks = 20000;
    run.date = "2026-12-23";
    run.time = "14:05:09";
    run.name = name;
    return run;
}

// The recording a test's run keeps: any text will do, the keeper does not read it.
std::string recording_of(const std::string &name)
{
    return "recording of " + name + "\n";
}

struct entering {
    entry_outcome outcome;
    std::string err;
};

// Catches enter_run's outcome together with its messages; without a recording it passes a null
// pointer. The lock test replaces the default patience with a shorter or longer one.
entering enter(const std::string &folder, const scored_run &run, bool with_recording = true,
               int patience_ms = lock_patience_ms)
{
    entering e;
    const std::string text = recording_of(run.name);
    e.err = capture_streams([&](std::FILE *, std::FILE *err) {
                e.outcome =
                    enter_run(folder, run, with_recording ? &text : nullptr, err, patience_ms);
            }).err;
    return e;
}

score_table kept(const std::string &folder)
{
    score_table table;
    std::string problem;
    EXPECT_EQ(read_kept_table(folder, &table, &problem), table_sound) << problem;
    return table;
}

std::string table_path(const std::string &folder)
{
    return folder + "/" + score_table_file;
}

// The first newline must be the last character: in "krellwick: a" and a newline it is found at 12,
// and the size is 13. The check for empty text is needed because there size() - 1 wraps round to
// npos, the very value find returns.
bool is_one_line(const std::string &text)
{
    return !text.empty() && text.find('\n') == text.size() - 1 && text.rfind("krellwick: ", 0) == 0;
}

// Every run's recording is there, with the text of its own run, and no
// other recording is left in the folder.
void expect_recordings_match(const std::string &folder, const score_table &table)
{
    // Checked both ways: from the table to the files, then from the files back to the names
    // gathered on the way. The run- prefix keeps scores.txt and scores.lock out of the second
    // pass.
    std::vector<std::string> named;
    for (const scored_run &run : table.runs) {
        if (run.recording == no_recording)
            continue;
        named.push_back(run.recording);
        EXPECT_EQ(read_file(folder + "/" + run.recording), recording_of(run.name)) << run.recording;
    }
    for (const std::string &file : files_in(folder))
        if (file.rfind("run-", 0) == 0) {
            EXPECT_NE(std::find(named.begin(), named.end(), file), named.end())
                << file << " is named by no run";
        }
}

// The folder of one test, removed when it ends.
class keeper_test : public headless_test {
protected:
    void SetUp() override
    {
        headless_test::SetUp();
        ASSERT_FALSE(base_.empty());
    }

    // made_ is declared first because base_ is initialised from it. The data folder inside base_
    // does not exist yet, so a first entry has to make two levels.
    const temp_folder made_;
    const std::string base_ = made_.path, folder_ = base_ + "/data/krellwick";
};

TEST_F(keeper_test, a_run_enters_a_folder_made_for_its_owner_with_its_recording_beside_it)
{
    const entering first = enter(folder_, a_run(310, "ada"));
    EXPECT_EQ(first.outcome, run_entered);
    EXPECT_EQ(first.err, "");
    struct stat status;
    ASSERT_EQ(::stat(folder_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);

    // A second run of the same moment gets a recording of its own; one
    // without a recording names none.
    EXPECT_EQ(enter(folder_, a_run(310, "bob")).outcome, run_entered);
    EXPECT_EQ(enter(folder_, a_run(500, "eve"), false).outcome, run_entered);
    const score_table table = kept(folder_);
    ASSERT_EQ(table.runs.size(), 3u);
    EXPECT_EQ(table.runs[0].name, "eve");
    EXPECT_EQ(table.runs[0].recording, no_recording);
    EXPECT_EQ(table.runs[1].recording, "run-20261223-140509.rec");
    EXPECT_EQ(table.runs[2].recording, "run-20261223-140509-2.rec");
    expect_recordings_match(folder_, table);
    // proofs.txt notes what the kept recordings come to, for the next start.
    EXPECT_EQ(files_in(folder_),
              (std::vector<std::string>{"proofs.txt", "run-20261223-140509-2.rec",
                                        "run-20261223-140509.rec", "scores.lock", "scores.txt"}));
}

TEST_F(keeper_test,
       a_full_table_loses_its_last_run_with_its_recording_and_a_lower_run_writes_nothing)
{
    for (int score = 100; score >= 10; score -= 10)
        ASSERT_EQ(enter(folder_, a_run(score, std::to_string(score))).outcome, run_entered);
    // The ten runs have filled the table, and its last is the one with score 10, whose recording
    // must go when a better run comes.
    const std::string last_recording = kept(folder_).runs.back().recording;

    const std::string before = read_file(table_path(folder_));
    const std::vector<std::string> files_before = files_in(folder_);
    // A score of 10 only equals the last run's, and a tie ranks behind the run already there, so
    // it is turned away just as 1 is.
    for (int32_t score : {10, 1}) {
        const entering lower = enter(folder_, a_run(score, "low"));
        EXPECT_EQ(lower.outcome, run_outranked) << score;
        EXPECT_EQ(lower.err, "");
    }
    EXPECT_EQ(read_file(table_path(folder_)), before);
    EXPECT_EQ(files_in(folder_), files_before);

    EXPECT_EQ(enter(folder_, a_run(55, "middle")).outcome, run_entered);
    const score_table table = kept(folder_);
    ASSERT_EQ(table.runs.size(), 10u);
    // 55 comes after 100, 90, 80, 70 and 60, at index 5; 50, 40, 30 and 20 move to 6 to 9, and 10
    // drops out.
    EXPECT_EQ(table.runs[5].name, "middle");
    EXPECT_EQ(table.runs[9].name, "20");
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/" + last_recording));
    expect_recordings_match(folder_, table);
}

TEST_F(keeper_test, a_damaged_table_is_kept_aside_whole_and_a_new_table_starts)
{
    const std::string damages[] = {
        "krellwick-scores 1\nrun 310 2 61000 2026-12-23 14:05:09 - ada\n",   // cut short
        "\x89PNG\r\n\x1a\n",
        "krellwick-scores 1\nrun 10 0 1 2026-12-23 14:05:09 ../../x.rec eve\nend 1\n",
    };
    std::vector<std::string> kept_aside;
    for (const std::string &damage : damages) {
        std::filesystem::create_directories(folder_);
        write_file(table_path(folder_), damage);
        const entering e = enter(folder_, a_run(10, "new"));
        EXPECT_EQ(e.outcome, run_entered);
        ASSERT_TRUE(is_one_line(e.err)) << e.err;
        const size_t as = e.err.find("kept aside as ");
        ASSERT_NE(as, std::string::npos) << e.err;
        // The path begins after the 14 characters of the phrase found above and runs to the next
        // comma.
        const std::string aside = e.err.substr(as + 14, e.err.find(',', as) - as - 14);
        EXPECT_EQ(read_file(aside), damage) << aside;
        kept_aside.push_back(aside);
        const score_table table = kept(folder_);
        ASSERT_EQ(table.runs.size(), 1u);
        EXPECT_EQ(table.runs[0].name, "new");
    }
    // Each under a name of its own: none was written over.
    EXPECT_EQ(kept_aside[0], table_path(folder_) + ".damaged-20261223-140509");
    EXPECT_EQ(kept_aside[1], table_path(folder_) + ".damaged-20261223-140509-2");
    EXPECT_EQ(kept_aside[2], table_path(folder_) + ".damaged-20261223-140509-3");
}

TEST_F(keeper_test, a_later_table_or_one_that_cannot_be_read_is_left_alone)
{
    std::filesystem::create_directories(folder_);
    // A higher version is not damage: setting the file aside would take a later game's scores away
    // from it, so the run is refused and the file stays in place.
    const std::string later = "krellwick-scores 2\nwhat a later game writes\n";
    write_file(table_path(folder_), later);
    entering e = enter(folder_, a_run(10, "new"));
    EXPECT_EQ(e.outcome, run_not_entered);
    EXPECT_TRUE(is_one_line(e.err)) << e.err;
    EXPECT_NE(e.err.find("version 2"), std::string::npos) << e.err;
    EXPECT_EQ(read_file(table_path(folder_)), later);

    std::filesystem::remove(table_path(folder_));
    // A folder where the table belongs gives a table that cannot be read. It must be neither
    // renamed nor replaced, and no recording may be left beside it.
    std::filesystem::create_directories(table_path(folder_));
    e = enter(folder_, a_run(10, "new"));
    EXPECT_EQ(e.outcome, run_not_entered);
    EXPECT_TRUE(is_one_line(e.err)) << e.err;
    EXPECT_NE(e.err.find("it is a folder"), std::string::npos) << e.err;
    EXPECT_EQ(files_in(folder_), (std::vector<std::string>{"scores.lock", "scores.txt"}));
}

TEST_F(keeper_test, a_lock_held_by_another_game_is_waited_for_and_given_up_after_the_patience)
{
    ASSERT_EQ(enter(folder_, a_run(10, "first")).outcome, run_entered);
    // The first entry has made the lock file, so it opens without O_CREAT. An flock belongs to the
    // open file and not to the process, so this second opening shuts the keeper out even within
    // one process.
    const int other = ::open((folder_ + "/" + score_lock_file).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(other, LOCK_EX), 0);

    const entering given_up = enter(folder_, a_run(20, "impatient"), true, 100);
    EXPECT_EQ(given_up.outcome, run_not_entered);
    EXPECT_TRUE(is_one_line(given_up.err)) << given_up.err;
    EXPECT_NE(given_up.err.find("held the table's lock"), std::string::npos) << given_up.err;

    // Let go a tenth of a second into a wait of a minute: the run gets in.
    std::thread letting_go([other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::close(other);
    });
    // The lock goes with its last descriptor, so the close in the thread is what lets it go. A
    // patience of a minute is far above the tenth of a second needed, so a slow machine does not
    // fail the test.
    const entering waited = enter(folder_, a_run(30, "patient"), true, 60000);
    letting_go.join();
    EXPECT_EQ(waited.outcome, run_entered) << waited.err;
    EXPECT_EQ(kept(folder_).runs.size(), 2u);
}

TEST_F(keeper_test, recording_into_the_tables_folder_is_refused_however_the_path_reaches_it)
{
    ASSERT_EQ(enter(folder_, a_run(10, "kept")).outcome, run_entered);
    const std::string kept_recording = folder_ + "/" + kept(folder_).runs[0].recording;
    ASSERT_EQ(::mkdir((folder_ + "/within").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(folder_.c_str(), (base_ + "/alias").c_str()), 0);
    ASSERT_EQ(::symlink(kept_recording.c_str(), (base_ + "/link.rec").c_str()), 0);
    ASSERT_EQ(::mkdir((base_ + "/elsewhere").c_str(), 0700), 0);
    const struct {
        std::string path;
        bool refused;
    } cases[] = {
        {folder_ + "/scores.txt", true},
        {folder_ + "/scores.lock", true},
        {kept_recording, true},
        {folder_ + "/a-new-name.rec", true},
        {folder_ + "/within/deeper.rec", true},
        {base_ + "/alias/scores.txt", true},
        {base_ + "/data/../data/krellwick/./scores.txt", true},
        {base_ + "/elsewhere/../alias/run.rec", true},
        {base_ + "/elsewhere/run.rec", false},
        {base_ + "/data/run.rec", false},
        // Recording replaces the link, and the file it leads to stays the proof.
        {base_ + "/link.rec", false},
    };
    for (const auto &c : cases) {
        const std::string refusal = record_refusal(folder_, c.path);
        EXPECT_EQ(!refusal.empty(), c.refused) << c.path << ": " << refusal;
        if (c.refused) {
            EXPECT_EQ(refusal, c.path + ": it is in the high-score table's folder (" + folder_ +
                                   "), which is the game's own; record elsewhere (--force does "
                                   "not change this)");
        }
    }
    EXPECT_EQ(record_refusal("", base_ + "/elsewhere/run.rec"), "") << "no folder for a table";
}

// A bound against a hang in a child: SIGALRM ends it, far above the slowest
// honest run, which takes milliseconds.
const unsigned hang_bound_s = 20;

TEST_F(keeper_test, a_lock_file_that_is_not_a_regular_file_is_refused_at_once_in_one_line)
{
    ASSERT_EQ(enter(folder_, a_run(10, "old")).outcome, run_entered);
    const std::string before = read_file(table_path(folder_));
    const std::string lock = folder_ + "/" + score_lock_file;
    const std::string outside = base_ + "/outside";
    ASSERT_EQ(::mkdir(outside.c_str(), 0700), 0);
    write_file(outside + "/a-file", "");
    struct {
        const char *what;
        std::function<int()> make;
        const char *said;
    } cases[] = {
        {"a named pipe", [&] { return ::mkfifo(lock.c_str(), 0600); }, "named pipe"},
        {"a dangling link", [&] { return ::symlink((outside + "/made").c_str(), lock.c_str()); },
         "symbolic link"},
        {"a link to a file", [&] { return ::symlink((outside + "/a-file").c_str(), lock.c_str()); },
         "symbolic link"},
    };
    for (const auto &c : cases) {
        ASSERT_EQ(::unlink(lock.c_str()), 0) << c.what;
        ASSERT_EQ(c.make(), 0) << c.what;
        std::string err;
        const int status = in_child(
            [&](std::FILE *err_out) {
                ::alarm(hang_bound_s);
                const std::string recording = recording_of("new");
                return int(enter_run(folder_, a_run(20, "new"), &recording, err_out));
            },
            &err);
        EXPECT_EQ(status, int(run_not_entered)) << c.what << ": " << err;
        EXPECT_TRUE(is_one_line(err)) << c.what << ": " << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << c.what << ": " << err;
        EXPECT_NE(err.find("is not entered"), std::string::npos) << c.what << ": " << err;
        EXPECT_EQ(read_file(table_path(folder_)), before) << c.what;
        EXPECT_EQ(files_in(outside), std::vector<std::string>{"a-file"}) << c.what;
    }
}

TEST_F(keeper_test, an_interrupted_lock_counts_against_the_patience)
{
    ASSERT_EQ(enter(folder_, a_run(10, "old")).outcome, run_entered);
    std::string err;
    const int status = in_child(
        [&](std::FILE *err_out) {
            ::alarm(hang_bound_s);
            const std::string refused = refuse_system_calls({__NR_flock}, EINTR);
            if (!refused.empty()) {
                std::fputs(refused.c_str(), err_out);
                return 99;
            }
            const std::string recording = recording_of("new");
            return int(enter_run(folder_, a_run(20, "new"), &recording, err_out, 100));
        },
        &err);
    ASSERT_NE(status, 99) << err;
    EXPECT_EQ(status, int(run_not_entered)) << err;
    EXPECT_TRUE(is_one_line(err)) << err;
    EXPECT_NE(err.find("interrupted again and again"), std::string::npos) << err;
    EXPECT_EQ(kept(folder_).runs.size(), 1u);
}

// Whether the process has the file at path open under that very name (a
// file removed since shows as "path (deleted)").
bool has_open(pid_t process, const std::string &path)
{
    const std::string fds = "/proc/" + std::to_string(process) + "/fd";
    for (const std::string &fd : files_in(fds)) {
        char target[4096];
        const ssize_t size = ::readlink((fds + "/" + fd).c_str(), target, sizeof target);
        if (size > 0 && std::string(target, size_t(size)) == path)
            return true;
    }
    return false;
}

// Waits until the child has path open (true) or has ended (false, the
// child left to be waited for).  The child's own alarm bounds the wait.
bool wait_for_open(pid_t child, const std::string &path)
{
    for (;;) {
        if (has_open(child, path))
            return true;
        siginfo_t ended = {};
        if (::waitid(P_PID, id_t(child), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            ended.si_pid == child)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

TEST_F(keeper_test, a_lock_file_removed_while_held_is_taken_again_so_that_both_runs_get_in)
{
    ASSERT_EQ(enter(folder_, a_run(10, "first")).outcome, run_entered);
    const std::string lock = folder_ + "/" + score_lock_file;
    const int first = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(first, LOCK_EX), 0);

    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(first);   // the held lock is the test's, not the child's
        ::alarm(hang_bound_s);
        const std::string recording = recording_of("waiting");
        ::_exit(int(enter_run(folder_, a_run(30, "waiting"), &recording, stderr, 60000)));
    }
    ASSERT_TRUE(wait_for_open(child, lock));

    // Another game removes the lock file, makes a new one and holds it...
    ASSERT_EQ(::unlink(lock.c_str()), 0);
    const int second = ::open(lock.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(second, LOCK_EX), 0);
    // ...while the waiting game gets the old one, which it must not count as the lock.
    ::close(first);
    const bool waits_again = wait_for_open(child, lock);
    EXPECT_TRUE(waits_again) << "the game entered its run under a lock file no longer at its path";
    EXPECT_EQ(kept(folder_).runs.size(), 1u);
    if (waits_again) {
        // The other game's run, entered under the new lock file.
        score_table table = kept(folder_);
        insert_run(&table, a_run(20, "other"));
        write_file(table_path(folder_), write_score_table(table));
    }
    ::close(second);
    int status;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == int(run_entered)) << status;
    if (waits_again) {
        std::vector<std::string> names;
        for (const scored_run &run : kept(folder_).runs)
            names.push_back(run.name);
        EXPECT_EQ(names, (std::vector<std::string>{"waiting", "other", "first"}));
    }
}

// The old table, byte for byte, and no file of the failed run left behind.
void expect_old_table(const std::string &folder, const std::string &before,
                      const std::vector<std::string> &files_before, const std::string &what)
{
    EXPECT_EQ(read_file(table_path(folder)), before) << what;
    // Comparing the whole list of files catches both a leftover of the new run and an old
    // recording removed too early.
    EXPECT_EQ(files_in(folder), files_before) << what;
}

TEST_F(keeper_test, an_unwritable_folder_keeps_the_old_table_and_says_so_in_one_line)
{
    ASSERT_EQ(enter(folder_, a_run(10, "old")).outcome, run_entered);
    const std::string before = read_file(table_path(folder_));
    const std::vector<std::string> files_before = files_in(folder_);

    // Root writes anywhere: the child plays a player who cannot.
    const bool as_root = ::geteuid() == 0;
    if (as_root) {
        for (const std::string &reached : {base_, base_ + "/data"})
            ASSERT_EQ(::chmod(reached.c_str(), 0755), 0);
    }
    struct {
        const char *what;
        std::string folder;
        const char *said;
    } cases[] = {
        {"a folder without write permission", folder_, "cannot write the run's recording"},
        {"a folder that cannot be made", base_ + "/data/locked/krellwick",
         "cannot make the folder"},
        {"a file where a folder belongs", folder_ + "/scores.txt/krellwick", "not a folder"},
    };
    ASSERT_EQ(::mkdir((base_ + "/data/locked").c_str(), 0755), 0);
    for (const std::string &made : {folder_, base_ + "/data/locked"})
        ASSERT_EQ(::chmod(made.c_str(), 0555), 0);
    for (const auto &c : cases) {
        std::string err;
        const int status = in_child(
            [&](std::FILE *err_out) {
                if (!play_as_unprivileged())
                    return 99;
                const std::string recording = recording_of("new");
                return int(enter_run(c.folder, a_run(20, "new"), &recording, err_out));
            },
            &err);
        EXPECT_EQ(status, int(run_not_entered)) << c.what << ": " << err;
        EXPECT_TRUE(is_one_line(err)) << c.what << ": " << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << c.what << ": " << err;
    }
    ::chmod(folder_.c_str(), 0700);
    expect_old_table(folder_, before, files_before, "after an unwritable folder");
}

TEST_F(keeper_test, a_full_disk_keeps_the_old_table_and_says_so_in_one_line)
{
    // The file-size limit makes every write past it fail, as a full disk does.
    for (int score = 100; score >= 10; score -= 10)
        ASSERT_EQ(enter(folder_, a_run(score, std::to_string(score))).outcome, run_entered);
    const std::string before = read_file(table_path(folder_));
    const std::vector<std::string> files_before = files_in(folder_);
    // In the first case 4096 bytes run into a limit of 1024. In the second the 6 bytes of the
    // recording fit under 100 but a table of ten runs does not, so the failure comes after the
    // recording has been written.
    struct {
        const char *what;
        std::string recording;
        rlim_t limit;
        const char *said;
    } cases[] = {
        {"the recording does not fit", std::string(4096, '#'), 1024,
         "cannot write the run's recording"},
        {"the table does not fit", "short\n", 100, "cannot write the high-score table"},
    };
    for (const auto &c : cases) {
        std::string err;
        const int status = in_child(
            [&](std::FILE *err_out) {
                ::signal(SIGXFSZ, SIG_IGN);
                // With SIGXFSZ ignored, a write past the limit fails with an error; otherwise the
                // signal would end the child. The limit is set in the child, so the test itself
                // can still write freely.
                const struct rlimit small = {c.limit, c.limit};
                if (::setrlimit(RLIMIT_FSIZE, &small) != 0)
                    return 99;
                // 55 ranks inside the full table, so the entry would push out the run with score
                // 10; after a failed write that run's recording must still be there.
                return int(enter_run(folder_, a_run(55, "new"), &c.recording, err_out));
            },
            &err);
        EXPECT_EQ(status, int(run_not_entered)) << c.what << ": " << err;
        EXPECT_TRUE(is_one_line(err)) << c.what << ": " << err;
        EXPECT_NE(err.find(c.said), std::string::npos) << c.what << ": " << err;
        expect_old_table(folder_, before, files_before, c.what);
    }
}

TEST_F(keeper_test, a_table_kept_beside_a_refused_replace_keeps_the_recording_it_names)
{
    ASSERT_EQ(enter(folder_, a_run(10, "old")).outcome, run_entered);
    const std::string before = read_file(table_path(folder_));
    std::string err;
    const int status = in_child(
        [&](std::FILE *err_out) {
            // As a sticky folder refuses to replace another user's file.
            const std::string refused = refuse_system_calls(
                {
#ifdef __NR_rename
                    __NR_rename,
#endif
                    __NR_renameat, __NR_renameat2},
                EPERM);
            if (!refused.empty()) {
                std::fputs(refused.c_str(), err_out);
                return 99;
            }
            const std::string recording = recording_of("new");
            return int(enter_run(folder_, a_run(20, "new"), &recording, err_out));
        },
        &err);
    ASSERT_NE(status, 99) << err;
    EXPECT_EQ(status, int(run_not_entered)) << err;
    ASSERT_TRUE(is_one_line(err)) << err;
    EXPECT_EQ(read_file(table_path(folder_)), before);

    // The line names the kept table and the recording, and the one names the other.
    const size_t as = err.find("it is kept as ");
    ASSERT_NE(as, std::string::npos) << err;
    const std::string kept_table = err.substr(as + 14, err.find(';', as) - as - 14);
    const size_t stays = err.find("its recording stays as ");
    ASSERT_NE(stays, std::string::npos) << err;
    const std::string kept_recording = err.substr(stays + 23, err.size() - 1 - stays - 23);
    score_table table;
    std::string problem;
    ASSERT_EQ(read_score_table(read_file(kept_table), &table, &problem), table_sound) << problem;
    ASSERT_EQ(table.runs.size(), 2u);
    EXPECT_EQ(folder_ + "/" + table.runs[0].recording, kept_recording);
    EXPECT_EQ(read_file(kept_recording), recording_of("new"));
}

// In a child: a user and mount namespace of its own, in which a tmpfs of
// the given size is mounted on folder.  0, or why it could not be done.
std::string mount_small_tmpfs(const std::string &folder, const char *size)
{
    // The ids are read before unshare: in the new user namespace they are unmapped at first and
    // would read as the overflow id.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("unshare: ") + std::strerror(errno);
    // The kernel lets an ordinary user write gid_map only after setgroups has been denied. A map
    // line reads inside id, outside id, count: "0 1000 1" makes user 1000 root within the
    // namespace and maps no other id.
    write_file("/proc/self/setgroups", "deny");
    write_file("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    write_file("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
    // Mounts are made private from the root down, so that the one below does not spread to the
    // namespace the test runs in.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("mount --make-rprivate: ") + std::strerror(errno);
    const std::string options = std::string("size=") + size + ",mode=0700";
    if (::mount("krellwick-test", folder.c_str(), "tmpfs", 0, options.c_str()) != 0)
        return std::string("mount tmpfs: ") + std::strerror(errno);
    return "";
}

TEST_F(keeper_test, a_full_tmpfs_keeps_the_old_table_or_takes_the_new_whatever_room_is_left)
{
    // A 64 KiB tmpfs holds a full table; a filler leaves a few KiB to as
    // little as nothing, so that each step of the entry in turn runs out of room.
    ASSERT_TRUE(std::filesystem::create_directories(folder_));
    // A trial mount in a child shows whether namespaces and tmpfs are allowed here. The mount ends
    // with the child's namespace, so each later child begins with an empty one of its own.
    const std::string probe_err = [&] {
        std::string err;
        const int status = in_child(
            [&](std::FILE *err_out) {
                const std::string problem = mount_small_tmpfs(folder_, "64k");
                std::fputs(problem.c_str(), err_out);
                return problem.empty() ? 0 : 1;
            },
            &err);
        return status == 0 ? std::string() : err;
    }();
    if (!probe_err.empty())
        GTEST_SKIP() << "no tmpfs of our own here (" << probe_err
                     << "); the file-size test stands in";

    int entered = 0, refused = 0;
    // The child's status tells what happened: 0 for a run entered whole, 1 for a refusal that left
    // the old files as they were, and 92 to 98 each for one step that went wrong.
    for (int free_pages = 0; free_pages <= 6; free_pages++) {
        std::string err;
        const int status = in_child(
            [&](std::FILE *err_out) {
                if (!mount_small_tmpfs(folder_, "64k").empty())
                    return 98;
                for (int score = 100; score >= 10; score -= 10) {
                    const std::string recording(1500, char('a' + score / 10));
                    std::FILE *quiet = std::fopen("/dev/null", "w");
                    const entry_outcome o =
                        enter_run(folder_, a_run(score, std::to_string(score)), &recording, quiet);
                    std::fclose(quiet);
                    if (o != run_entered)
                        return 97;
                }
                const std::string before = read_file(table_path(folder_));
                // The filler does not exist yet when the files are listed, so its name is put in
                // by hand, at the place that keeps the list sorted for the comparison at the end.
                std::vector<std::string> files_before = files_in(folder_);
                files_before.insert(std::upper_bound(files_before.begin(), files_before.end(),
                                                     std::string("filler")),
                                    "filler");
                // Fill the tmpfs, then free the pages asked for.
                const std::string filler_path = folder_ + "/filler";
                std::FILE *filler = std::fopen(filler_path.c_str(), "w");
                const std::string page(4096, 'f');
                // The flush sends each page to the tmpfs at once; without it a write into the
                // buffer could seem to succeed after the room is gone.
                while (std::fwrite(page.data(), 1, page.size(), filler) == page.size() &&
                       std::fflush(filler) == 0) {
                }
                std::fclose(filler);
                const long long size = std::filesystem::file_size(filler_path);
                // With 3 pages asked for, a filler of 16384 bytes is cut to 4096. When more is
                // asked for than the filler holds, max stops at length 0 instead of going
                // negative.
                if (::truncate(filler_path.c_str(), std::max(0LL, size - 4096LL * free_pages)) != 0)
                    return 96;
                // The recording takes two pages of 4096 bytes, so with none or one free it cannot
                // be written whole; with more, the room may run out at a later step.
                const std::string recording(6000, 'n');
                const entry_outcome outcome =
                    enter_run(folder_, a_run(55, "new"), &recording, err_out);
                score_table table;
                std::string problem;
                if (read_kept_table(folder_, &table, &problem) != table_sound)
                    return 95;
                const std::string after = read_file(table_path(folder_));
                const bool has_new = table.runs.size() == 10 && table.runs[5].name == "new";
                if (outcome == run_entered)
                    return has_new &&
                                   read_file(folder_ + "/" + table.runs[5].recording) == recording
                               ? 0
                               : 94;
                // Not entered: the old table, byte for byte, and no file of the new run.
                if (after != before)
                    return 93;
                return files_in(folder_) == files_before ? 1 : 92;
            },
            &err);
        if (status == 0) {
            entered++;
            EXPECT_EQ(err, "") << free_pages << " pages free";
        } else {
            ASSERT_EQ(status, 1) << free_pages << " pages free: " << err;
            refused++;
            EXPECT_TRUE(is_one_line(err)) << free_pages << " pages free: " << err;
            EXPECT_NE(err.find("No space left on device"), std::string::npos) << err;
        }
    }
    std::printf("of 7 amounts of room left: %d took the run, %d kept the old table\n", entered,
                refused);
    // Both ends must be met: if every amount were refused, or every one accepted, the point where
    // the room just runs out would not have been tried.
    EXPECT_GT(refused, 0) << "no amount of room was too little";
    EXPECT_GT(entered, 0) << "no amount of room was enough";
}

TEST_F(keeper_test, games_ending_at_once_all_get_their_runs_in)
{
    const unsigned seed = test_seed(21);
    std::mt19937 rng(seed);
    const int rounds = 25;
    for (int round = 0; round < rounds; round++) {
        SCOPED_TRACE("round " + std::to_string(round) + " of seed " + std::to_string(seed));
        const std::string folder = base_ + "/round-" + std::to_string(round);
        // A table that already holds some runs, some of which the new ones push out.
        std::vector<int32_t> scores;
        const int before = int(rng() % 11);
        for (int i = 0; i < before; i++) {
            const int32_t score = int32_t(1 + rng() % 100);
            scores.push_back(score);
            ASSERT_EQ(enter(folder, a_run(score, "before " + std::to_string(i))).outcome,
                      run_entered);
        }
        // With 0 to 10 runs there before and 2 to 8 games now, a table may stay short or overflow.
        // The scores are drawn before the fork, so the parent knows them too.
        const int games = 2 + int(rng() % 7);
        std::vector<int32_t> game_scores;
        for (int g = 0; g < games; g++)
            game_scores.push_back(int32_t(1 + rng() % 100));

        // Every game waits on the pipe until all are there, then all end at once.
        int start[2];
        ASSERT_EQ(::pipe(start), 0);
        // Buffered output is written out before the fork, or the children would each inherit a
        // copy of it.
        std::fflush(nullptr);
        std::vector<pid_t> children;
        for (int g = 0; g < games; g++) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::close(start[1]);
                char byte;
                // Nothing is written to the pipe. The read returns 0 once the last writing end is
                // closed, the parent's and each child's own, so no game starts before all have
                // been forked.
                while (::read(start[0], &byte, 1) > 0) {
                }
                const std::string name = "game " + std::to_string(g);
                const std::string recording = recording_of(name);
                // Being outranked is a proper end for a low score, so run_not_entered alone counts
                // as a failure. _exit skips the exit handlers and buffers inherited from the test
                // process.
                const entry_outcome outcome =
                    enter_run(folder, a_run(game_scores[size_t(g)], name), &recording, stderr);
                ::_exit(outcome == run_not_entered ? 1 : 0);
            }
            children.push_back(child);
        }
        ::close(start[0]);
        ::close(start[1]);
        for (pid_t child : children) {
            int status;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }

        // The best ten of all the runs, and every game that ranks above the
        // tenth among them; each recording the one of its own run.
        scores.insert(scores.end(), game_scores.begin(), game_scores.end());
        std::sort(scores.rbegin(), scores.rend());
        scores.resize(std::min<size_t>(scores.size(), score_table_runs));
        const score_table table = kept(folder);
        std::vector<int32_t> kept_scores;
        for (const scored_run &run : table.runs)
            kept_scores.push_back(run.score);
        // Scores are compared and not names, because the order of equal scores depends on which
        // game got the lock first.
        EXPECT_EQ(kept_scores, scores);
        for (int g = 0; g < games; g++) {
            // In a full table a game no better than the last kept score may rightly be missing,
            // even on a tie with it. With fewer than ten runs in total, no game is skipped.
            if (scores.size() == size_t(score_table_runs) &&
                game_scores[size_t(g)] <= scores.back())
                continue;
            const std::string name = "game " + std::to_string(g);
            EXPECT_TRUE(std::any_of(table.runs.begin(), table.runs.end(),
                                    [&](const scored_run &run) { return run.name == name; }))
                << name << " with " << game_scores[size_t(g)] << " is missing";
        }
        expect_recordings_match(folder, table);
    }
}

TEST_F(keeper_test, a_kill_at_any_moment_leaves_the_old_table_or_a_new_one_whole)
{
    const unsigned seed = test_seed(21);
    std::mt19937 rng(seed);
    const int rounds = 30, runs_a_round = 400;
    int landed_in_the_middle = 0;
    for (int round = 0; round < rounds; round++) {
        SCOPED_TRACE("round " + std::to_string(round) + " of seed " + std::to_string(seed));
        const std::string folder = base_ + "/round-" + std::to_string(round);
        // The tables the child can leave: after 0, 1, 2 ... of its runs.
        std::vector<int32_t> run_scores;
        for (int i = 0; i < runs_a_round; i++)
            run_scores.push_back(int32_t(1 + rng() % 1000));
        // The list starts with one empty state, for a child killed before its first entry. After
        // that states[i] holds the names after i runs, worked out in memory with insert_run.
        std::vector<std::vector<std::string>> states(1);
        score_table expected;
        for (int i = 0; i < runs_a_round; i++) {
            insert_run(&expected, a_run(run_scores[size_t(i)], "run " + std::to_string(i)));
            std::vector<std::string> names;
            for (const scored_run &run : expected.runs)
                names.push_back(run.name);
            states.push_back(names);
        }

        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            std::FILE *quiet = std::fopen("/dev/null", "w");
            for (int i = 0; i < runs_a_round; i++) {
                const std::string name = "run " + std::to_string(i);
                const std::string recording = recording_of(name);
                enter_run(folder, a_run(run_scores[size_t(i)], name), &recording, quiet);
            }
            ::_exit(0);
        }
        // A random wait of less than 40 milliseconds lets the kill fall before the first entry,
        // between two, or in the midst of a write.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 40000));
        ::kill(child, SIGKILL);
        // The child is waited for before the folder is read, so it can no longer change anything
        // while the test looks.
        int status;
        ::waitpid(child, &status, 0);

        score_table table;
        std::string problem;
        ASSERT_EQ(read_kept_table(folder, &table, &problem), table_sound) << problem;
        std::vector<std::string> names;
        for (const scored_run &run : table.runs)
            names.push_back(run.name);
        const auto state = std::find(states.begin(), states.end(), names);
        ASSERT_NE(state, states.end()) << "the table is none the runs could leave";
        // Neither the state before the first run nor the final one counts. The number is printed
        // and not checked, as it depends on the speed of the machine.
        if (state != states.begin() && state != states.end() - 1)
            landed_in_the_middle++;
        // Every run in the table has its recording whole (a kill may leave a
        // recording that no run names yet: it harms nothing).
        for (const scored_run &run : table.runs)
            EXPECT_EQ(read_file(folder + "/" + run.recording), recording_of(run.name))
                << run.recording;
    }
    std::printf("%d of %d kills landed while the runs were being entered\n", landed_in_the_middle,
                rounds);
}

}   // namespace

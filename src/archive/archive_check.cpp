// SPDX-License-Identifier: MIT
// archive_check.cpp: the image archive read once into sealed memory, tried by the library in a child process, then loaded.
#include "archive/archive_check.h"

#include <allegro.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "archive/archive_contents.h"
#include "game/base/images.h"
#include "platform/i_child_trial.h"
#include "platform/i_file_read.h"
#include "platform/i_limits.h"

namespace {

// The game's own archive is about 100 KB, loads in a millisecond and takes
// well under a megabyte; a trial load that passes these bounds is refused.
const unsigned long long max_file_bytes = 64 << 20;   // read into memory before anything else
const trial_bounds load_bounds = {
    256u << 20,   // address space the trial load may add
    1000,         // the trial's own processor time
    500,          // no processor time at all for this long, after...
    1000,         // ...this long, is a hang (a loader deadlocked on its own heap)
    10000,        // the game's running time, the last resort
};

// The archive's bytes, sealed: nothing can change them between the trial
// load and the real one.
i_sealed_file archive_bytes;

std::string megabytes(unsigned long long bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

const std::string too_large =
    "is too large to be the game's archive (over " + megabytes(max_file_bytes) + ")";

// The file-size limit, named when a write ran into it (the memory file
// counts as a file).
std::string file_size_limit_words(int error)
{
    const unsigned long long limit = i_file_size_limit();
    if (error != EFBIG || limit == no_limit)
        return "";
    return " (the file-size limit, ulimit -f, is " + std::to_string(limit) + " bytes)";
}

// Copies the file at path into sealed memory.  "" or what is wrong.
std::string read_archive_bytes(const char *path)
{
    const file_reading r = archive_bytes.seal(path, max_file_bytes);
    const std::string error = std::strerror(r.error);
    switch (r.outcome) {
    case file_read:
        return archive_bytes.byte_count() == 0 ? "is empty" : "";
    case file_absent:
        // Start-up has found it there, so it went away in between.
        return "not found";
    case file_not_regular:
        return r.kind == kind_folder ? "is a folder, not a file" : "is not a regular file";
    case file_too_large:
        return too_large;
    case file_failed:
        return "cannot be read: " + error;
    case file_memory_failed:
        return "cannot be read into memory: " + error + file_size_limit_words(r.error);
    case file_seal_failed:
        return "cannot be sealed in memory: " + error;
    case file_unnamed:
        return "cannot be handed to the library (is /proc mounted?): " + error;
    }
    return "cannot be read: " + error;
}

// Whether the trial runs under the player's own limit on address space
// (ulimit -v), lower than the check's bound; set before the trial.
bool player_limit_binds = false;

// What a trial load that failed or crashed means: the loader fails on a
// damaged file, and once an allocation fails it frees its list twice, so
// running out of memory under the bound ends in a crash too.
std::string failed_load(const std::string &how)
{
    const std::string room = player_limit_binds
                                 ? "more address space than the limit (ulimit -v) leaves"
                                 : "more than " + megabytes(load_bounds.address_space_bytes);
    return "is damaged, or needs " + room + " to load: the library's loader " + how;
}

// The address space the trial load took at its peak, which the real load
// may need as well; 0 until a trial passed.  The real load's heap lies
// otherwise than the trial's, so some room is kept beside it.
unsigned long long load_needs_bytes = 0;
const unsigned long long allocator_slack_bytes = 8u << 20;

// In the child, before its bound: the library, as the game will have it.
// Start-up runs the check before it starts the library; tests run it with
// the library started.
std::string start_library_in_child()
{
    if (!system_driver && install_allegro(SYSTEM_NONE, &errno, nullptr) != 0)
        return "cannot be checked: the library does not start";
    set_color_depth(16);
    return "";
}

// In the child, under its bound: the archive loaded once as the game will.
std::string load_in_child()
{
    const std::string path = archive_bytes.path();
    const std::string cut = check_framing(path.c_str());
    if (!cut.empty())
        return cut;
    // The loader stops at the first object after which errno is set.
    errno = 0;
    DATAFILE *data = load_datafile(path.c_str());
    if (!data)
        return failed_load("cannot load it");
    return judge_entries(data);
}

// Runs the trial load and turns what became of the child into a verdict.
std::string judge_archive()
{
    const unsigned long long limit = i_address_space_limit();
    player_limit_binds = limit < i_address_space_now() + load_bounds.address_space_bytes;
    const trial_outcome trial =
        i_run_child_trial(start_library_in_child, load_in_child, load_bounds);
    switch (trial.end) {
    case trial_judged:
        if (trial.verdict.empty())
            load_needs_bytes = trial.address_space_peak;
        return trial.verdict;
    case trial_worked_too_long:
        return "takes the library more than " + std::to_string(load_bounds.cpu_ms / 1000) +
               " s to load; it is damaged, or far larger than the game's archive";
    case trial_hung:
        return "the library's loader hangs on it; it is damaged";
    case trial_killed:
        return failed_load(std::string("crashed on it (") + strsignal(trial.signal_number) + ")");
    case trial_failed:
        break;
    case trial_not_started:
        return std::string("cannot be checked: ") + std::strerror(trial.error);
    }
    return failed_load("failed on it");
}

}   // namespace

std::string check_archive(const char *path)
{
    std::string problem = read_archive_bytes(path);
    if (problem.empty())
        problem = judge_archive();
    if (!problem.empty())
        archive_bytes.release();
    return problem;
}

DATAFILE *load_checked_archive(std::string *problem)
{
    std::string why;
    DATAFILE *data = nullptr;
    const unsigned long long limit = i_address_space_limit();
    if (!archive_bytes.held()) {
        why = "it was never checked";
    } else if (limit != no_limit &&
               i_address_space_now() + load_needs_bytes + allocator_slack_bytes > limit) {
        // The loader frees its list twice when an allocation fails: a load
        // that would not fit is not begun.
        why = "needs " + megabytes(load_needs_bytes) +
              " of address space to load, more than the limit (ulimit -v) leaves";
    } else {
        // As in the trial: a stale errno would stop the loader after one object.
        errno = 0;
        data = load_datafile(archive_bytes.path().c_str());
        if (!data)
            why = "the library could not load it";
    }
    archive_bytes.release();
    if (problem)
        *problem = why;
    return data;
}

// SPDX-License-Identifier: MIT
// i_whole_file.h: a file written whole or not at all: an unnamed file in the target's folder, fsync, then linked into place.
#pragma once

#include <cstdio>
#include <string>

// Until commit() the bytes go to an unnamed file (O_TMPFILE) in the target's
// own folder, which the system removes however the program ends, SIGKILL
// and a crash included; only where the filesystem refuses unnamed files is
// it a named temporary file beside the target (target.XXXXXX), removed
// unless the program is killed.  So a crash or a full disk never leaves a
// file by the target's name that looks complete, and an older file by that
// name stays as it was.  An i_whole_file destroyed (or the program ended by
// exit) before commit leaves nothing.
class i_whole_file {
public:
    i_whole_file() = default;
    i_whole_file(const i_whole_file &) = delete;
    i_whole_file &operator=(const i_whole_file &) = delete;
    ~i_whole_file();

    // Makes the file in path's folder.  "" or why it cannot be made, or why
    // an existing file by that name could not be replaced at the end (a
    // folder, a device; another user's file in a sticky folder, such as
    // /tmp; a file marked immutable or append-only).
    std::string open(const std::string &path);
    // Appends bytes and hands them to the system.  False once any write
    // failed; error() says why.  Writes after a failure are dropped.
    bool write(const std::string &bytes);
    // Flushes and syncs the file and puts it in place under the target's
    // name, replacing an older file there.  "" or why it failed.  When the
    // bytes are whole but the last step, replacing the older file, is
    // refused, they are kept under a name beside it, which kept_path() and
    // the message give; otherwise nothing is left behind.
    std::string commit();
    // Closes the file, leaving nothing behind.
    void discard();

    bool is_open() const
    {
        return file_ != nullptr;
    }
    const std::string &error() const
    {
        return error_;
    }
    // The named temporary file while one is written, else "" (an unnamed one).
    const std::string &temporary_path() const
    {
        return temporary_path_;
    }
    // After a commit() whose replacing was refused: where the bytes are.
    const std::string &kept_path() const
    {
        return kept_path_;
    }
    // After a commit(): whether something else had been put at the target's
    // name, or the file there changed, since open() (another game recording
    // into the same file), so that these bytes replaced it.
    bool replaced_another() const
    {
        return replaced_another_;
    }

private:
    void fail(const char *what);
    bool link_beside(std::string *name);
    std::string put_in_place();
    void forget_temporary();

    std::string path_;
    std::string temporary_path_;
    std::string kept_path_;
    std::string target_at_open_;   // what was at the target's name then, as a word
    bool replaced_another_ = false;
    std::FILE *file_ = nullptr;
    int folder_fd_ = -1;
    std::string error_;
};

// Writes bytes whole to path with an i_whole_file.  "" or why it could not
// be; when the bytes are kept beside path (kept_path()), *kept_as says where.
std::string i_write_whole_file(const std::string &path, const std::string &bytes,
                               std::string *kept_as = nullptr);

// Removes every named temporary file still open, for an end that runs no
// destructors (_exit); safe in a signal handler.  Unnamed files need nothing.
void i_remove_named_temporaries();

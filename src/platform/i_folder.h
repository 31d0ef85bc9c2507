// SPDX-License-Identifier: MIT
// i_folder.h: the platform edge for a folder the game keeps files in: made for its owner, a lock in it taken with patience, its files moved aside and removed.
#pragma once

#include <string>

// Makes the folder and any missing folder above it, each for its owner
// alone (0700).  "" or why not: "PART: cannot make the folder: ..." or
// "PART: not a folder".
std::string i_make_folders(const std::string &folder);

// An exclusive flock on a lock file (made, if missing, as the umask allows),
// held for as long as the i_file_lock lives.  Only a regular file at the
// path itself serves: it is opened without blocking and without following
// a link, and a lock taken on a file that is no longer at the path (removed
// or replaced meanwhile) is let go and the file now there taken instead.
class i_file_lock {
public:
    enum outcome { lock_taken, lock_cannot_open, lock_refused, lock_held_elsewhere };

    i_file_lock() = default;
    i_file_lock(const i_file_lock &) = delete;
    i_file_lock &operator=(const i_file_lock &) = delete;
    ~i_file_lock();

    // Takes the lock, waiting at most patience_ms for another process to
    // let go of it (lock_held_elsewhere after that); every try counts
    // against the patience, an interrupted one too.  For lock_cannot_open
    // (a link, a named pipe or anything else that is not a regular file)
    // and lock_refused, error() says why.
    outcome take(const std::string &path, int patience_ms);
    const std::string &error() const
    {
        return error_;
    }

private:
    outcome open_file(const std::string &path);

    int fd_ = -1;
    std::string error_;
};

// Renames from to to.  "" or the system's words for why not.
std::string i_move_file(const std::string &from, const std::string &to);

// Removes the file at path, if it can.
void i_remove_file(const std::string &path);

// SPDX-License-Identifier: MIT
// whole_file.h: a file written whole or not at all: a temporary name beside it, fsync, then rename.
#pragma once

#include <cstdio>
#include <string>

// Until commit() the bytes go to a temporary file in the target's own
// folder, so a crash or a full disk never leaves a file by the target's
// name that looks complete; an older file by that name stays as it was.
// A whole_file destroyed (or the program ended by exit) before commit
// removes its temporary file.
class whole_file {
public:
    whole_file() = default;
    whole_file(const whole_file &) = delete;
    whole_file &operator=(const whole_file &) = delete;
    ~whole_file();

    // Makes the temporary file beside path.  "" or why it cannot be made.
    // It reads the process's umask by setting it, so call it before other
    // threads start (start-up does, before the library).
    std::string open(const std::string &path);
    // Appends bytes and hands them to the system.  False once any write
    // failed; error() says why.  Writes after a failure are dropped.
    bool write(const std::string &bytes);
    // Flushes, syncs and closes the temporary file and renames it to the
    // target.  "" or why it failed; on failure the temporary file is gone.
    std::string commit();
    // Closes and removes the temporary file.
    void discard();

    bool is_open() const
    {
        return file_ != nullptr;
    }
    const std::string &error() const
    {
        return error_;
    }
    const std::string &temporary_path() const
    {
        return temporary_path_;
    }

private:
    void fail(const char *what);

    std::string path_;
    std::string temporary_path_;
    std::FILE *file_ = nullptr;
    std::string error_;
};

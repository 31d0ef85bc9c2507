// SPDX-License-Identifier: MIT
// i_file_commits.h: how many whole files are being written out now, so that an end by signal can wait for them.
#pragma once

#include <atomic>

// Raised while a whole file's bytes go to the disk or it is put in place,
// lowered after.  Read from the thread that takes the end signals.
extern std::atomic<int> file_writes_under_way;

// file_writes_under_way raised for the life of one.
class file_write_under_way {
public:
    file_write_under_way()
    {
        file_writes_under_way.fetch_add(1);
    }
    ~file_write_under_way()
    {
        file_writes_under_way.fetch_sub(1);
    }
    file_write_under_way(const file_write_under_way &) = delete;
    file_write_under_way &operator=(const file_write_under_way &) = delete;
};

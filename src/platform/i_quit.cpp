// SPDX-License-Identifier: MIT
// i_quit.cpp: the end asked from outside, and the one line and status 1 of an end at once.
#include "platform/i_quit.h"

#include <unistd.h>

#include "platform/i_whole_file.h"

std::atomic<int> quit_request{0};
static_assert(std::atomic<int>::is_always_lock_free, "quit_request is set from signal handlers");

void i_end_with_line(const char *line, size_t size)
{
    static std::atomic<bool> ending{false};
    if (ending.exchange(true))
        for (;;)
            pause();
    i_remove_named_temporaries();
    const ssize_t written = write(STDERR_FILENO, line, size);
    (void)written;
    _exit(1);
}

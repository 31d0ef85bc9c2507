// SPDX-License-Identifier: MIT
// i_file_commits.cpp: the count of whole files being written out.
#include "platform/i_file_commits.h"

std::atomic<int> file_writes_under_way{0};
static_assert(std::atomic<int>::is_always_lock_free, "read by the signal thread without a lock");

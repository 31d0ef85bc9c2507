// SPDX-License-Identifier: MIT
// i_limits.h: the platform edge for the process's limits (ulimit) and the address space it holds.
#pragma once

// What a limit reads when there is none.
const unsigned long long no_limit = ~0ull;

// The soft limits on address space (ulimit -v) and on a file's size
// (ulimit -f), in bytes, or no_limit.
unsigned long long i_address_space_limit();
unsigned long long i_file_size_limit();
// The soft limit on the stack (ulimit -s), in bytes, or no_limit.  The
// library's threads get stacks of that size too.
unsigned long long i_stack_limit();

// The address space the process holds now, and the most it ever held (a
// child's count starts afresh at the fork), in bytes; 0 where the system
// does not tell.
unsigned long long i_address_space_now();
unsigned long long i_address_space_peak();

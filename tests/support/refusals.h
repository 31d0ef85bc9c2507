// SPDX-License-Identifier: MIT
// refusals.h: system calls refused on demand in a child process, as a fault or a hostile system would refuse them.
#pragma once

#include <initializer_list>
#include <string>

// From now on every one of calls (system call numbers, __NR_...) fails at
// once with error, in this process and any it starts; nothing undoes it, so
// only a child may ask.  "" or why it could not be done.
std::string refuse_system_calls(std::initializer_list<long> calls, int error);

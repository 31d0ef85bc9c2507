// SPDX-License-Identifier: MIT
// unprivileged.cpp: a child that drops root to nobody.
#include "support/unprivileged.h"

#include <grp.h>
#include <unistd.h>

bool play_as_unprivileged()
{
    if (::geteuid() != 0)
        return true;
    return ::setgroups(0, nullptr) == 0 && ::setgid(unprivileged_gid) == 0 &&
           ::setuid(unprivileged_uid) == 0 && ::geteuid() == unprivileged_uid;
}

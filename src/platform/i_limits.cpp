// SPDX-License-Identifier: MIT
// i_limits.cpp: the soft limits read with getrlimit, the address space from /proc/self/status.
#include "platform/i_limits.h"

#include <sys/resource.h>

#include <cstdio>
#include <cstring>

static unsigned long long soft_limit(int resource)
{
    struct rlimit limit;
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return no_limit;
    return limit.rlim_cur;
}

unsigned long long i_address_space_limit()
{
    return soft_limit(RLIMIT_AS);
}

unsigned long long i_file_size_limit()
{
    return soft_limit(RLIMIT_FSIZE);
}

unsigned long long i_stack_limit()
{
    return soft_limit(RLIMIT_STACK);
}

// A field of the process's status in bytes ("VmSize"), or 0.
static unsigned long long status_bytes(const char *field)
{
    unsigned long long kilobytes = 0;
    if (std::FILE *status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        const size_t length = std::strlen(field);
        while (std::fgets(line, sizeof line, status))
            if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
                if (std::sscanf(line + length + 1, "%llu", &kilobytes) != 1)
                    kilobytes = 0;
                break;
            }
        std::fclose(status);
    }
    return kilobytes * 1024;
}

unsigned long long i_address_space_now()
{
    return status_bytes("VmSize");
}

unsigned long long i_address_space_peak()
{
    return status_bytes("VmPeak");
}

// SPDX-License-Identifier: MIT
// i_system.cpp: the monotonic clock, and a sleep for a span of it.
#include "platform/i_system.h"

#include <time.h>

long long i_clock_us()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

long long i_clock_ms()
{
    return i_clock_us() / 1000;
}

void i_sleep_us(long long duration)
{
    if (duration <= 0)
        return;
    struct timespec span;
    span.tv_sec = static_cast<time_t>(duration / 1000000);
    span.tv_nsec = static_cast<long>(duration % 1000000) * 1000;
    // A signal cuts the sleep short, so that an end asked for is seen at once.
    nanosleep(&span, nullptr);
}

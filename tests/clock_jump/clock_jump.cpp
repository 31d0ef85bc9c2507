// SPDX-License-Identifier: MIT
// clock_jump.cpp: a library for LD_PRELOAD in the window tests: moves every wall and monotonic clock forward on demand, as a long pause would.
//
// KRELLWICK_CLOCK_JUMP_FILE names a file whose first 8 bytes hold a signed
// 64-bit count of seconds in the machine's byte order; every reading of
// CLOCK_REALTIME, CLOCK_MONOTONIC (and their variants) and gettimeofday is
// that much later.  The test stops the game, writes the file and lets it run
// on: to the game and the library the pause lasted that long.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

const volatile int64_t *map_jump()
{
    const char *path = std::getenv("KRELLWICK_CLOCK_JUMP_FILE");
    if (!path)
        return nullptr;
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return nullptr;
    void *at = mmap(nullptr, sizeof(int64_t), PROT_READ, MAP_SHARED, file, 0);
    close(file);
    return at == MAP_FAILED ? nullptr : static_cast<const volatile int64_t *>(at);
}

int64_t jump_seconds()
{
    static const volatile int64_t *jump = map_jump();
    return jump ? *jump : 0;
}

bool jumps(clockid_t clock)
{
    switch (clock) {
    case CLOCK_REALTIME:
    case CLOCK_REALTIME_COARSE:
    case CLOCK_MONOTONIC:
    case CLOCK_MONOTONIC_RAW:
    case CLOCK_MONOTONIC_COARSE:
    case CLOCK_BOOTTIME:
        return true;
    default:
        return false;
    }
}

}   // namespace

extern "C" int clock_gettime(clockid_t clock, struct timespec *now) noexcept
{
    using real_type = int (*)(clockid_t, struct timespec *);
    static const real_type real = reinterpret_cast<real_type>(dlsym(RTLD_NEXT, "clock_gettime"));
    const int result = real(clock, now);
    if (result == 0 && jumps(clock))
        now->tv_sec += jump_seconds();
    return result;
}

extern "C" int gettimeofday(struct timeval *__restrict now, void *__restrict zone) noexcept
{
    using real_type = int (*)(struct timeval *, void *);
    static const real_type real = reinterpret_cast<real_type>(dlsym(RTLD_NEXT, "gettimeofday"));
    const int result = real(now, zone);
    if (result == 0)
        now->tv_sec += jump_seconds();
    return result;
}

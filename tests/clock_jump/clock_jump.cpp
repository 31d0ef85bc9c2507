// SPDX-License-Identifier: MIT
// clock_jump.cpp: a library for LD_PRELOAD in the window tests: the game's clocks as the test sets them, moved forward as a long pause would, and the monotonic clock held still.
//
// KRELLWICK_CLOCK_JUMP_FILE names a file of two signed 64-bit counts of
// nanoseconds in the machine's byte order (tests/window/game_clock.py writes
// it).  The first is a jump: every reading of CLOCK_REALTIME, CLOCK_MONOTONIC
// (and their variants) and gettimeofday is that much later, so that a game
// stopped, its jump written and let go sees the gap a long pause leaves.  The
// second, when not 0, is a reading of CLOCK_MONOTONIC at which that clock
// stands still (the jump added), so that the ticks the game counts from it
// come only as the test moves it on.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace {

const int64_t nanoseconds_a_second = 1000000000;

const volatile int64_t *map_file()
{
    const char *path = std::getenv("KRELLWICK_CLOCK_JUMP_FILE");
    if (!path)
        return nullptr;
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return nullptr;
    void *at = mmap(nullptr, 2 * sizeof(int64_t), PROT_READ, MAP_SHARED, file, 0);
    close(file);
    return at == MAP_FAILED ? nullptr : static_cast<const volatile int64_t *>(at);
}

const volatile int64_t *clock_file()
{
    static const volatile int64_t *file = map_file();
    return file;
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

// A reading of `real` nanoseconds as the test sets the clock.  The held
// reading is read before the jump: the test lets a held clock go by writing
// the jump first, so no reading ever sees the let-go clock without its jump.
int64_t as_set(clockid_t clock, int64_t real)
{
    const volatile int64_t *file = clock_file();
    if (!file)
        return real;
    const int64_t held = clock == CLOCK_MONOTONIC ? file[1] : 0;
    const int64_t jump = file[0];
    return (held != 0 ? held : real) + jump;
}

}   // namespace

extern "C" int clock_gettime(clockid_t clock, struct timespec *now) noexcept
{
    using real_type = int (*)(clockid_t, struct timespec *);
    static const real_type real = reinterpret_cast<real_type>(dlsym(RTLD_NEXT, "clock_gettime"));
    const int result = real(clock, now);
    if (result == 0 && jumps(clock)) {
        const int64_t set = as_set(clock, now->tv_sec * nanoseconds_a_second + now->tv_nsec);
        now->tv_sec = static_cast<time_t>(set / nanoseconds_a_second);
        now->tv_nsec = static_cast<long>(set % nanoseconds_a_second);
    }
    return result;
}

extern "C" int gettimeofday(struct timeval *__restrict now, void *__restrict zone) noexcept
{
    using real_type = int (*)(struct timeval *, void *);
    static const real_type real = reinterpret_cast<real_type>(dlsym(RTLD_NEXT, "gettimeofday"));
    const int result = real(now, zone);
    if (result == 0) {
        const int64_t set =
            as_set(CLOCK_REALTIME, now->tv_sec * nanoseconds_a_second + now->tv_usec * 1000);
        now->tv_sec = static_cast<time_t>(set / nanoseconds_a_second);
        now->tv_usec = static_cast<suseconds_t>(set % nanoseconds_a_second / 1000);
    }
    return result;
}

// SPDX-License-Identifier: MIT
// faults.cpp: a library for LD_PRELOAD in the window tests: the file system's refusals and slowness, on demand.
//
//   KRELLWICK_FAULT_NO_TMPFILE=1   open() and openat() refuse O_TMPFILE (EOPNOTSUPP), as a
//                                  file system without unnamed files does
//   KRELLWICK_FAULT_FSYNC_GATE=P   fsync() and fdatasync() first make the file P.held, then
//                                  wait until the test makes P, as a slow disk does; P never
//                                  made, as a disk that never answers
//   KRELLWICK_FAULT_RENAME=1       rename(), renameat() and renameat2() refuse (EPERM), as
//                                  a sticky folder does for another user's file
//   KRELLWICK_FAULT_BUSY_OPEN_MS=N the library's pack_fopen() first works N milliseconds of
//                                  processor time, as a large archive's check does
//   KRELLWICK_FAULT_THREADS=N      the first N threads start and every later pthread_create()
//                                  refuses (EPERM), as under a seccomp filter that refuses clone3
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

bool asked(const char *name)
{
    const char *value = std::getenv(name);
    return value && *value && *value != '0';
}

template <typename F> F real(const char *name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

bool refused_tmpfile(int flags)
{
    if ((flags & O_TMPFILE) != O_TMPFILE || !asked("KRELLWICK_FAULT_NO_TMPFILE"))
        return false;
    errno = EOPNOTSUPP;
    return true;
}

void gated_sync()
{
    const char *gate = std::getenv("KRELLWICK_FAULT_FSYNC_GATE");
    if (!gate || !*gate)
        return;
    const int saved = errno;
    const int held =
        ::open((std::string(gate) + ".held").c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    if (held >= 0)
        ::close(held);
    const timespec look = {0, 10 * 1000000};
    while (::access(gate, F_OK) != 0)
        nanosleep(&look, nullptr);
    errno = saved;
}

// Works (not sleeps) until the thread has had ms milliseconds of processor time.
void busy_for(long ms)
{
    timespec start, now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    do {
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    } while ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000 < ms);
}

mode_t mode_of(int flags, va_list args)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(args, int)) : 0;
}

}   // namespace

extern "C" int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (refused_tmpfile(flags))
        return -1;
    static const auto next = real<int (*)(const char *, int, ...)>("open");
    return next(path, flags, mode);
}

extern "C" int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (refused_tmpfile(flags))
        return -1;
    static const auto next = real<int (*)(const char *, int, ...)>("open64");
    return next(path, flags, mode);
}

extern "C" int openat(int folder, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (refused_tmpfile(flags))
        return -1;
    static const auto next = real<int (*)(int, const char *, int, ...)>("openat");
    return next(folder, path, flags, mode);
}

extern "C" int openat64(int folder, const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const mode_t mode = mode_of(flags, args);
    va_end(args);
    if (refused_tmpfile(flags))
        return -1;
    static const auto next = real<int (*)(int, const char *, int, ...)>("openat64");
    return next(folder, path, flags, mode);
}

extern "C" int fsync(int fd)
{
    gated_sync();
    static const auto next = real<int (*)(int)>("fsync");
    return next(fd);
}

extern "C" int fdatasync(int fd)
{
    gated_sync();
    static const auto next = real<int (*)(int)>("fdatasync");
    return next(fd);
}

extern "C" int rename(const char *from, const char *to)
{
    if (asked("KRELLWICK_FAULT_RENAME")) {
        errno = EPERM;
        return -1;
    }
    static const auto next = real<int (*)(const char *, const char *)>("rename");
    return next(from, to);
}

extern "C" int renameat(int from_folder, const char *from, int to_folder, const char *to)
{
    if (asked("KRELLWICK_FAULT_RENAME")) {
        errno = EPERM;
        return -1;
    }
    static const auto next = real<int (*)(int, const char *, int, const char *)>("renameat");
    return next(from_folder, from, to_folder, to);
}

extern "C" int renameat2(int from_folder, const char *from, int to_folder, const char *to,
                         unsigned flags)
{
    if (asked("KRELLWICK_FAULT_RENAME")) {
        errno = EPERM;
        return -1;
    }
    static const auto next =
        real<int (*)(int, const char *, int, const char *, unsigned)>("renameat2");
    return next(from_folder, from, to_folder, to, flags);
}

extern "C" void *pack_fopen(const char *path, const char *mode)
{
    const char *value = std::getenv("KRELLWICK_FAULT_BUSY_OPEN_MS");
    if (value)
        busy_for(std::strtol(value, nullptr, 10));
    static const auto next = real<void *(*)(const char *, const char *)>("pack_fopen");
    return next(path, mode);
}

extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes,
                              void *(*start)(void *), void *argument)
{
    static std::atomic<long> started{0};
    const char *value = std::getenv("KRELLWICK_FAULT_THREADS");
    if (value && *value && started.fetch_add(1) >= std::strtol(value, nullptr, 10))
        return EPERM;
    static const auto next =
        real<int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *)>(
            "pthread_create");
    return next(thread, attributes, start, argument);
}

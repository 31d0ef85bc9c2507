// SPDX-License-Identifier: MIT
// fake_pad.cpp: a library for LD_PRELOAD in the window tests: a named pipe given as the joystick device answers the joystick ioctls, so the js_event records written into it read as a pad's.
//
// The library opens its joystick device (the test names the pipe as
// [joystick] joystick_device_0), asks it for its version and its counts of
// axes and buttons, and then only reads js_event records from it.  Only
// those questions, and only on a named pipe, are answered here; the kernel
// answers everything else.  KRELLWICK_FAKE_PAD_AXES and
// KRELLWICK_FAKE_PAD_BUTTONS give the counts: 8 and 11 without them, the
// common Xbox-style layout.
#include <dlfcn.h>
#include <linux/joystick.h>
#include <sys/stat.h>

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

uint8_t count_from(const char *name, uint8_t otherwise)
{
    const char *text = std::getenv(name);
    return text ? uint8_t(std::atoi(text)) : otherwise;
}

const char pad_name[] = "Krellwick test pad";

// The answer for a joystick question on a pipe: 0 answered, -1 not one of them.
int answer(unsigned long request, void *arg)
{
    if (request == JSIOCGVERSION) {
        *static_cast<uint32_t *>(arg) = JS_VERSION;
        return 0;
    }
    if (request == JSIOCGAXES) {
        *static_cast<uint8_t *>(arg) = count_from("KRELLWICK_FAKE_PAD_AXES", 8);
        return 0;
    }
    if (request == JSIOCGBUTTONS) {
        *static_cast<uint8_t *>(arg) = count_from("KRELLWICK_FAKE_PAD_BUTTONS", 11);
        return 0;
    }
    if (_IOC_TYPE(request) == 'j' && _IOC_NR(request) == _IOC_NR(JSIOCGNAME(0))) {
        const size_t room = _IOC_SIZE(request);
        if (room == 0)
            return 0;
        std::strncpy(static_cast<char *>(arg), pad_name, room - 1);
        static_cast<char *>(arg)[room - 1] = '\0';
        return 0;
    }
    return -1;
}

}   // namespace

extern "C" int ioctl(int fd, unsigned long request, ...) noexcept
{
    va_list rest;
    va_start(rest, request);
    void *arg = va_arg(rest, void *);
    va_end(rest);

    struct stat st;
    if (_IOC_TYPE(request) == 'j' && fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) &&
        answer(request, arg) == 0)
        return 0;

    using real_type = int (*)(int, unsigned long, ...);
    static const real_type real = reinterpret_cast<real_type>(dlsym(RTLD_NEXT, "ioctl"));
    return real(fd, request, arg);
}

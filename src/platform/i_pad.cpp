// SPDX-License-Identifier: MIT
// i_pad.cpp: the library's joysticks read by kernel axis and button number, a pad that stops answering let go, one that appears taken up.
#include "platform/i_pad.h"

#include <allegro.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/i_message.h"
#include "platform/i_system.h"

namespace {

// Where the library keeps kernel axis k of a pad: it pairs the axes into
// sticks in kernel order, with a lone last axis (or the configured
// throttle) a stick of one, so walking its sticks in order counts them off.
struct axis_place {
    int8_t stick = -1, axis = 0;
};
axis_place axis_places[pad_slots][pad_axis_slots];

int pads_found = 0;                  // the library's num_joysticks at the last look
uint8_t pad_answers[pad_slots];      // 1 while the pad is there to be read
uint8_t pad_found_anew[pad_slots];   // 1 until a tick's reading has reported it
int pad_watch[pad_slots];            // our own descriptor on its device, only to see it go away
std::string pad_device[pad_slots];   // its device, for the message when it goes

// The device the look was last made at, so that one appearing (a new
// device node) is seen; st_ino 0 when there was none.
struct stat looked_at = {};
long long next_look_ms = 0;
const long long look_every_ms = 500;
// The library is read once a millisecond at most, and the devices watched
// for going away every tenth of a second.
long long last_poll_ms = -1, next_watch_ms = 0;
const long long watch_every_ms = 100;

// The library's choice of device for joystick n: the configuration's, else
// /dev/input/jsN, else /dev/jsN (the first that opens).
std::string device_of(int n)
{
    const std::string key = "joystick_device_" + std::to_string(n);
    const char *named = get_config_string("joystick", key.c_str(), nullptr);
    if (!named && n == 0)
        named = get_config_string("joystick", "joystick_device", nullptr);
    if (named)
        return named;
    const std::string input = "/dev/input/js" + std::to_string(n);
    if (access(input.c_str(), F_OK) == 0)
        return input;
    return "/dev/js" + std::to_string(n);
}

void map_axes(int n)
{
    for (axis_place &place : axis_places[n])
        place = axis_place();
    int k = 0;
    for (int s = 0; s < joy[n].num_sticks; s++)
        for (int a = 0; a < joy[n].stick[s].num_axis && k < pad_axis_slots; a++, k++)
            axis_places[n][k] = {int8_t(s), int8_t(a)};
}

void read_pad(int n, pad_report *r)
{
    const JOYSTICK_INFO &j = joy[n];
    for (int b = 0; b < j.num_buttons && b < pad_button_slots; b++)
        if (j.button[b].b)
            r->buttons |= 1u << b;
    for (int k = 0; k < pad_axis_slots; k++) {
        const axis_place place = axis_places[n][k];
        if (place.stick < 0)
            continue;
        const int pos = j.stick[place.stick].axis[place.axis].pos;
        r->axes[k] = int8_t(std::max(-127, std::min(127, pos)));
    }
}

void let_go_of_pads()
{
    for (int n = 0; n < pads_found; n++) {
        if (pad_watch[n] >= 0)
            close(pad_watch[n]);
        pad_watch[n] = -1;
        pad_answers[n] = 0;
    }
    pads_found = 0;
}

void take_up_pads()
{
    remove_joystick();
    let_go_of_pads();
    // The library reads its devices' present state at once; a missing pad
    // leaves it with none.
    install_joystick(JOY_TYPE_AUTODETECT);
    pads_found = std::min(num_joysticks, int(pad_slots));
    for (int n = 0; n < pads_found; n++) {
        map_axes(n);
        pad_device[n] = device_of(n);
        pad_watch[n] = open(pad_device[n].c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        pad_answers[n] = 1;
        pad_found_anew[n] = 1;
    }
    struct stat now = {};
    if (stat(device_of(0).c_str(), &now) != 0)
        now = {};
    looked_at = now;
}

bool any_pad_answers()
{
    for (int n = 0; n < pads_found; n++)
        if (pad_answers[n])
            return true;
    return false;
}

// While no pad answers, a look now and then whether the first device has
// appeared, or been made anew, since the last look: a cheap stat, and the
// library only when there is something new to open.
void look_for_a_new_pad(long long now_ms)
{
    if (any_pad_answers() || now_ms < next_look_ms)
        return;
    next_look_ms = now_ms + look_every_ms;
    struct stat now = {};
    if (stat(device_of(0).c_str(), &now) != 0) {
        looked_at = {};
        return;
    }
    if (now.st_ino == looked_at.st_ino && now.st_dev == looked_at.st_dev &&
        now.st_rdev == looked_at.st_rdev)
        return;
    take_up_pads();
}

// The library does not say when a device goes: its reads just stop
// bringing anything, and what was held stays held.  Our own descriptor on
// the device hangs up when it goes (an unplugged pad, a pipe's writer gone).
void notice_pads_gone()
{
    struct pollfd watch[pad_slots];
    for (int n = 0; n < pads_found; n++)
        watch[n] = {pad_answers[n] ? pad_watch[n] : -1, 0, 0};
    if (poll(watch, nfds_t(pads_found), 0) <= 0)
        return;
    for (int n = 0; n < pads_found; n++) {
        if ((watch[n].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0)
            continue;
        pad_answers[n] = 0;
        say(stderr, "the gamepad at " + pad_device[n] +
                        " stopped answering; the keyboard and the mouse play on");
    }
}

// Every slot: a pad that answers as the library last polled it, else none.
// A tick's reading takes the news that a pad was found.
void report_pads(pad_report pads[pad_slots], bool for_tick)
{
    for (int n = 0; n < pad_slots; n++) {
        pads[n] = pad_report();
        if (n >= pads_found || !pad_answers[n])
            continue;
        pads[n].present = 1;
        read_pad(n, &pads[n]);
        if (for_tick) {
            pads[n].found_anew = pad_found_anew[n];
            pad_found_anew[n] = 0;
        }
    }
}

}   // namespace

void i_find_pads()
{
    for (int &fd : pad_watch)
        fd = -1;
    take_up_pads();
    next_look_ms = i_clock_ms() + look_every_ms;
}

void i_read_pads(pad_report pads[pad_slots], long long now_ms)
{
    look_for_a_new_pad(now_ms);
    if (any_pad_answers()) {
        // The ticks a frame catches up run within one millisecond: one
        // reading serves them all, as the keyboard's state does.
        if (now_ms != last_poll_ms) {
            poll_joystick();
            last_poll_ms = now_ms;
        }
        if (now_ms >= next_watch_ms) {
            notice_pads_gone();
            next_watch_ms = now_ms + watch_every_ms;
        }
    }
    report_pads(pads, true);
}

void i_peek_pads(pad_report pads[pad_slots])
{
    // Read afresh, so that a button let go before a stall is not held for the stall.
    if (any_pad_answers())
        poll_joystick();
    report_pads(pads, false);
}

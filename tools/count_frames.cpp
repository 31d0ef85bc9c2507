// SPDX-License-Identifier: MIT
// count_frames.cpp: frames a second as the X server draws them, from its DAMAGE extension, for tools/measure_peers.py.
//
//   count_frames SECONDS WIDTH HEIGHT
//       prints "updates U windows W seconds S reports R" after SECONDS
//
// A program's own count of its frames is not what reaches the display: this
// asks the X server to report whenever its screen (the root window and all in
// it) is drawn to, and counts two things.  Updates: bursts of drawing, the
// reports less than `burst_gap_ms` apart by the server's clock being one (a
// frame of many requests arrives within a millisecond or two; frames at 70 a
// second are 14 ms apart; a program drawing more than 250 times a second is
// undercounted).  Windows: the area drawn, in windows of WIDTH x HEIGHT, so
// that a program that redraws its whole window 70 times a second draws 70
// windows a second however it spreads a frame's requests in time, and one
// that sends only what changed draws fewer.  The reports are of the NonEmpty
// kind, one when the damage goes from none to some; the damage is then taken
// into a region, whose area is read, and the next drawing is reported again:
// a few reports a frame at most.
//
// The DAMAGE requests are sent through Xlib's own request buffer, from the
// protocol's headers, so that nothing beyond libX11 and libXfixes (for the
// region) is needed; Xlib's request macros name the connection `dpy`.
#include <X11/Xlibint.h>
#include <X11/extensions/Xfixes.h>
#include <X11/extensions/damageproto.h>
#include <sys/select.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

const unsigned long burst_gap_ms = 4;

int damage_opcode = 0;

// DamageNotify events come to Xlib as an extension's events, which it drops
// unless told how to take them: kept with the server's time of the drawing.
Bool take_notify(Display *display, XEvent *event, xEvent *wire)
{
    const xDamageNotifyEvent *notify = reinterpret_cast<const xDamageNotifyEvent *>(wire);
    event->xclient.type = notify->type & 0x7f;
    event->xclient.display = display;
    event->xclient.data.l[0] = long(notify->timestamp);
    return True;
}

bool query_version(Display *dpy)
{
    LockDisplay(dpy);
    xDamageQueryVersionReq *request;
    GetReq(DamageQueryVersion, request);
    request->reqType = CARD8(damage_opcode);
    request->damageReqType = X_DamageQueryVersion;
    request->majorVersion = DAMAGE_MAJOR;
    request->minorVersion = DAMAGE_MINOR;
    xDamageQueryVersionReply reply;
    const bool answered = _XReply(dpy, reinterpret_cast<xReply *>(&reply), 0, xTrue);
    UnlockDisplay(dpy);
    SyncHandle();
    return answered;
}

XID create_damage(Display *dpy, Window drawable)
{
    LockDisplay(dpy);
    xDamageCreateReq *request;
    GetReq(DamageCreate, request);
    request->reqType = CARD8(damage_opcode);
    request->damageReqType = X_DamageCreate;
    const XID damage = XAllocID(dpy);
    request->damage = CARD32(damage);
    request->drawable = CARD32(drawable);
    request->level = XDamageReportNonEmpty;
    UnlockDisplay(dpy);
    SyncHandle();
    return damage;
}

// All the damage taken away into parts: the next drawing is reported again.
void subtract_all(Display *dpy, XID damage, XserverRegion parts)
{
    LockDisplay(dpy);
    xDamageSubtractReq *request;
    GetReq(DamageSubtract, request);
    request->reqType = CARD8(damage_opcode);
    request->damageReqType = X_DamageSubtract;
    request->damage = CARD32(damage);
    request->repair = None;
    request->parts = CARD32(parts);
    UnlockDisplay(dpy);
    SyncHandle();
}

double seconds_now()
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + now.tv_nsec / 1e9;
}

}   // namespace

int main(int argc, char **argv)
{
    const double seconds = argc == 4 ? std::atof(argv[1]) : 0;
    const double window_area = argc == 4 ? std::atof(argv[2]) * std::atof(argv[3]) : 0;
    Display *display = XOpenDisplay(nullptr);
    int event_base = 0, error_base = 0, fixes_major = 2, fixes_minor = 0;
    if (seconds <= 0 || window_area <= 0 || !display ||
        !XQueryExtension(display, DAMAGE_NAME, &damage_opcode, &event_base, &error_base) ||
        !XFixesQueryVersion(display, &fixes_major, &fixes_minor) || fixes_major < 2) {
        std::fprintf(stderr, "usage: count_frames SECONDS WIDTH HEIGHT, on an X display with "
                             "DAMAGE and XFIXES 2\n");
        return 1;
    }
    const int notify_type = event_base + XDamageNotify;
    XESetWireToEvent(display, notify_type, take_notify);
    if (!query_version(display))
        return 1;
    const XID damage = create_damage(display, DefaultRootWindow(display));
    const XserverRegion parts = XFixesCreateRegion(display, nullptr, 0);
    // A new damage object may begin with damage of its own: none of it is counted.
    subtract_all(display, damage, parts);
    XSync(display, True);

    long reports = 0, updates = 0;
    unsigned long last_ms = 0;
    double area = 0;
    const double start = seconds_now(), end = start + seconds;
    for (double now = start; now < end; now = seconds_now()) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != notify_type)
                continue;
            const unsigned long ms = static_cast<unsigned long>(event.xclient.data.l[0]);
            if (reports++ == 0 || ms - last_ms >= burst_gap_ms)
                updates++;
            last_ms = ms;
            subtract_all(display, damage, parts);
            int count = 0;
            XRectangle *drawn = XFixesFetchRegion(display, parts, &count);
            for (int i = 0; i < count; i++)
                area += double(drawn[i].width) * drawn[i].height;
            XFree(drawn);
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(ConnectionNumber(display), &readable);
        const double left = end - now;
        struct timeval wait = {long(left), long((left - long(left)) * 1e6)};
        select(ConnectionNumber(display) + 1, &readable, nullptr, nullptr, &wait);
    }
    std::printf("updates %ld windows %.1f seconds %.3f reports %ld\n", updates, area / window_area,
                seconds_now() - start, reports);
    return 0;
}

// SPDX-License-Identifier: MIT
// floor_push.cpp: the X11 floor of tools/measure_peers.py: an image pushed with XShmPutImage 70 times a second and nothing else, or filled anew each frame first.
//
//   floor_push [--fill] [WIDTH HEIGHT]    a window of WIDTH x HEIGHT (640 x 480); ESC ends it
//
// No toolkit and no library between it and Xlib: one shared-memory image, one
// sleep a frame to the next 1/70 s of the monotonic clock, one request a
// frame.  The image is written again only once the X server has said that it
// took the last one (its ShmCompletion event, read without waiting; waited for
// only when a stalled server has not sent it yet), as the game does.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The start of frame number `frame`, 1/70 s apart from the first.
struct timespec frame_due(const struct timespec &start, long frame)
{
    const long long ns = start.tv_nsec + frame * 1000000000LL / 70;
    struct timespec due = start;
    due.tv_sec += ns / 1000000000LL;
    due.tv_nsec = ns % 1000000000LL;
    return due;
}

// Each row one colour that moves down the image from frame to frame, so that
// every pixel is written and most change.
void fill_image(XImage *image, long frame)
{
    for (int y = 0; y < image->height; y++) {
        const uint32_t level = uint32_t((y + frame) & 0xff);
        uint32_t *row = reinterpret_cast<uint32_t *>(image->data + y * image->bytes_per_line);
        std::fill_n(row, image->width, level * 0x010101u);
    }
}

}   // namespace

int main(int argc, char **argv)
{
    bool fill = false;
    int w = 640, h = 480;
    int at = 1;
    if (at < argc && std::strcmp(argv[at], "--fill") == 0) {
        fill = true;
        at++;
    }
    if (at + 2 == argc) {
        w = std::atoi(argv[at]);
        h = std::atoi(argv[at + 1]);
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display || w < 1 || h < 1 || !XShmQueryExtension(display)) {
        std::fprintf(stderr, "floor_push: no X display with shared images\n");
        return 1;
    }
    const int screen = DefaultScreen(display);
    if (DefaultDepth(display, screen) < 24) {
        std::fprintf(stderr, "floor_push: the display has fewer than 24 bits\n");
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, w, h, 0,
                                              0, BlackPixel(display, screen));
    XStoreName(display, window, "floor_push");
    XSelectInput(display, window, KeyPressMask | StructureNotifyMask);
    XMapWindow(display, window);
    for (XEvent event; XNextEvent(display, &event), event.type != MapNotify;) {
    }
    const GC gc = DefaultGC(display, screen);

    XShmSegmentInfo segment = {};
    XImage *image =
        XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                        ZPixmap, nullptr, &segment, w, h);
    segment.shmid = shmget(IPC_PRIVATE, size_t(image->bytes_per_line) * h, IPC_CREAT | 0600);
    segment.shmaddr = image->data = static_cast<char *>(shmat(segment.shmid, nullptr, 0));
    segment.readOnly = False;
    XShmAttach(display, &segment);
    XSync(display, False);
    // Gone with the last process that holds it, however this one ends.
    shmctl(segment.shmid, IPC_RMID, nullptr);
    fill_image(image, 0);
    const int completion = XShmGetEventBase(display) + ShmCompletion;

    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    bool outstanding = false;
    for (long frame = 1;; frame++) {
        const struct timespec due = frame_due(start, frame);
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &due, nullptr);
        while (XPending(display) || outstanding) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == completion)
                outstanding = false;
            else if (event.type == KeyPress && XLookupKeysym(&event.xkey, 0) == XK_Escape)
                return 0;
        }
        if (fill)
            fill_image(image, frame);
        XShmPutImage(display, window, gc, image, 0, 0, 0, 0, w, h, True);
        XFlush(display);
        outstanding = true;
    }
}

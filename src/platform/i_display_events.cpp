// SPDX-License-Identifier: MIT
// i_display_events.cpp: X events taken once a pass on the loop's thread, and a fence per frame in place of a round trip.
#include "platform/i_display_events.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <allegro.h>
#include <allegro/internal/aintern.h>
#include <allegro/platform/aintunix.h>

#include <xalleg.h>

#include "platform/i_display_loss.h"
#include "platform/i_video.h"
#include "platform/i_window_loss.h"

namespace {

bool thread_held = false;

// The fence: a property of the drawing window changed after each frame's
// requests.  The X server does a client's requests in order, so its
// PropertyNotify for that change says that the frame is done with.
Atom fence_atom = None;
unsigned long fence_serial = 0;   // the request number of the last frame's fence
bool frame_outstanding = false;

// The library's shutdown lets the thread go before it stops it, so that it is
// never waited for while it waits for us.
void let_go_library_thread()
{
    if (!thread_held)
        return;
    thread_held = false;
    _unix_bg_man->enable_interrupts();
}

// The drawing window's own notices: its property changes (the fences among
// them; the library has no use for the others) and its end.
Bool is_window_notice(Display *, XEvent *event, XPointer)
{
    return event->xany.window == _xwin.window &&
           (event->type == PropertyNotify || event->type == DestroyNotify);
}

// Takes every fence notice that has come, and the window's end, in one look
// at the queue; with XLOCK held.  A still picture sends no request that could
// fail on a window gone, so its end is watched for (with its top window's,
// which takes it along).
void take_fence_notices()
{
    XEvent event;
    while (XCheckIfEvent(_xwin.display, &event, is_window_notice, nullptr)) {
        if (event.type == DestroyNotify)
            i_note_window_destroyed();
        else if (event.xproperty.atom == fence_atom && event.xany.serial >= fence_serial)
            frame_outstanding = false;
    }
}

// The library's handler takes at most 50 events a call.  A storm of keys
// (an automation tool taps thousands a second) would then queue up faster
// than a pass takes them, and ESC or the close button would wait behind
// it: the handler is called again while events wait, up to this bound, so
// that a flood cannot hold a pass for ever.
const int most_handler_calls = 200;

// The body of i_take_display_events, inside i_call_display.
void take_display_events()
{
    for (int call = 0; call < most_handler_calls; call++) {
        XLOCK();
        // Fence notices first: the library's handler would read them and drop them.
        take_fence_notices();
        // What has come in, read without waiting.
        const int waiting = XEventsQueued(_xwin.display, QueuedAfterReading);
        XUNLOCK();
        // After a move of the pointer the library reads it relatively for a
        // while, counted in calls of its handler: those calls come once a
        // pass, as they came from its thread, so that the count runs out.
        if (waiting <= 0 && (call > 0 || !_xwin.mouse_warped))
            return;
        // The handler begins with XSync, after which every frame is done with.
        _xwin_handle_input();
        frame_outstanding = false;
    }
}

}   // namespace

void i_hold_library_thread()
{
    // The thread runs its handlers only while the library's "interrupts" are
    // enabled: with them disabled it waits on a condition and never wakes.
    // This is what the library itself does around a change of its handlers.
    if (!_unix_bg_man || !_unix_bg_man->multi_threaded || thread_held)
        return;
    _unix_bg_man->disable_interrupts();
    thread_held = true;
    _add_exit_func(let_go_library_thread, "let go the library's background thread");
}

void i_watch_frames()
{
    XLOCK();
    fence_atom = XInternAtom(_xwin.display, "KRELLWICK_FRAME_FENCE", False);
    // The library asks for property notices on its window; make sure of it,
    // and of the notice of its end.
    XWindowAttributes attributes;
    const long wanted = PropertyChangeMask | StructureNotifyMask;
    if (XGetWindowAttributes(_xwin.display, _xwin.window, &attributes) &&
        (attributes.your_event_mask & wanted) != wanted)
        XSelectInput(_xwin.display, _xwin.window, attributes.your_event_mask | wanted);
    frame_outstanding = false;
    XUNLOCK();
}

void i_take_display_events()
{
    // A display that goes away on the way is left at once (i_display_loss.h).
    if (display_opened != display_none)
        i_call_display([] { take_display_events(); });
}

void i_wait_until_frame_taken()
{
    if (!frame_outstanding)
        return;
    XLOCK();
    take_fence_notices();
    if (frame_outstanding) {
        // A busy or stopped X server: wait for it, as a round trip.
        XSync(_xwin.display, False);
        frame_outstanding = false;
        take_fence_notices();
    }
    XUNLOCK();
}

void i_send_frame()
{
    XLOCK();
    unsigned char value = 0;
    fence_serial = NextRequest(_xwin.display);
    XChangeProperty(_xwin.display, _xwin.window, fence_atom, XA_INTEGER, 8, PropModeReplace, &value,
                    1);
    XFlush(_xwin.display);
    frame_outstanding = true;
    XUNLOCK();
}

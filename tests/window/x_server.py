# SPDX-License-Identifier: MIT
"""x_server.py: a private X server for each test, and a connection of our own to one, through
libX11 itself, to do what a window manager does: send the close request, read a window's icon."""

import ctypes
import ctypes.util
import os
import signal
import subprocess
import threading
import time

from processes import PATIENCE, end_with_parent

# The numbers apart that this process has tried, each once.
numbers_taken = set()
numbers_lock = threading.Lock()


class Xvfb:
    """A private X server.  The display number is chosen by the server itself, the lowest free one;
    with apart=True it is one of a high range that such servers never reach, so that once this one
    is gone no other test's new server takes its number before the game has connected to it."""

    def __init__(self, depth=24, size=(1024, 768), apart=False):
        self.size = size
        screen = ["-screen", "0", "%dx%dx%d" % (size[0], size[1], depth), "-nolisten", "tcp", "-noreset"]
        if apart:
            self._start_apart(screen)
            return
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end)] + screen,
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=end_with_parent)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + PATIENCE
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline:
                raise RuntimeError("Xvfb did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb ended at start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()

    def _start_apart(self, screen):
        # Numbers from 6000 on, from a place of this process's own, tried until one is free, and
        # none twice: a game whose server is gone may try its number again.  A server that finds
        # its number taken ends at once; one that runs holds its lock file, with its process id in
        # it, before its socket is there: the socket of the number may be another server's,
        # started at the same moment by another thread of this test.
        first = 6000 + (os.getpid() * 7) % 3000
        for number in list(range(first, 9000)) + list(range(6000, first)):
            with numbers_lock:
                if number in numbers_taken or os.path.exists("/tmp/.X%d-lock" % number) \
                        or os.path.exists("/tmp/.X11-unix/X%d" % number):
                    continue
                numbers_taken.add(number)
            self.process = subprocess.Popen(
                ["Xvfb", ":%d" % number] + screen, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, preexec_fn=end_with_parent)
            deadline = time.monotonic() + PATIENCE
            while self.process.poll() is None and not (lock_owner(number) == self.process.pid and
                                                       os.path.exists("/tmp/.X11-unix/X%d" % number)):
                if time.monotonic() > deadline:
                    raise RuntimeError("Xvfb did not start")
                time.sleep(0.005)
            if self.process.poll() is None:
                self.display = ":%d" % number
                return
        raise RuntimeError("no free display number from 6000 to 8999")

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def close(self):
        self.process.terminate()
        # A server a test has stopped takes the TERM only once it runs again.
        self.process.send_signal(signal.SIGCONT)
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.remove_leftovers()

    def remove_leftovers(self):
        """A server killed (by a test, or at the end of its patience) leaves its lock file and
        socket behind.  Left, they pile up over many runs on one machine, and the servers of later
        runs come up among them with pointers that no longer follow xdotool's moves."""
        number = int(self.display.lstrip(":"))
        if lock_owner(number) != self.process.pid:
            return
        for path in ("/tmp/.X%d-lock" % number, "/tmp/.X11-unix/X%d" % number):
            try:
                os.unlink(path)
            except OSError:
                pass


def lock_owner(number):
    """The process id in display number's lock file, or None."""
    try:
        return int(open("/tmp/.X%d-lock" % number).read().strip())
    except (OSError, ValueError):
        return None


def no_display_env(**extra):
    """This process's environment without DISPLAY, with extra: a program run in a terminal with no
    X display."""
    env = dict(os.environ, **extra)
    env.pop("DISPLAY", None)
    return env


def libx11():
    """libX11 itself, through ctypes, so that no X library for Python is needed."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x11


class x_connection:
    """with x_connection(display) as (x11, connection): a connection of our own to the X server."""

    def __init__(self, display):
        self.x11 = libx11()
        self.connection = self.x11.XOpenDisplay(display.encode())
        assert self.connection, "cannot open X display " + display

    def __enter__(self):
        return self.x11, self.connection

    def __exit__(self, *exc):
        self.x11.XCloseDisplay(self.connection)   # flushes what was sent
        return False


class FrameWatch:
    """The frames the game shows in window, as the X server takes them: the game marks each one
    with a change of the KRELLWICK_FRAME_FENCE property of its drawing window (the window or one
    inside it), and this connection of our own sees those changes in the order the server made
    them, its own mark on window among them."""

    PROPERTY_NOTIFY, PROPERTY_CHANGE_MASK, XA_INTEGER = 28, 1 << 22, 19

    class PropertyEvent(ctypes.Structure):   # XPropertyEvent, padded as an XEvent
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("atom", ctypes.c_ulong),
                    ("time", ctypes.c_ulong), ("state", ctypes.c_int), ("pad", ctypes.c_long * 18)]

    # Xlib's own handler of an error ends the process: the game's window may go with the game at any
    # moment, and a mark on it then fails, harmlessly.
    ignore_errors = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda display, error: 0)

    def __init__(self, display, window):
        self.window = window
        self.x11 = x11 = libx11()
        x11.XSetErrorHandler(self.ignore_errors)
        self.connection = x11.XOpenDisplay(display.encode())
        assert self.connection, "cannot open X display " + display
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
        x11.XPending.argtypes = [ctypes.c_void_p]
        x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 4
        x11.XFree.argtypes = [ctypes.c_void_p]
        self.fence = x11.XInternAtom(self.connection, b"KRELLWICK_FRAME_FENCE", 0)
        self.mark_atom = x11.XInternAtom(self.connection, b"KRELLWICK_TEST_MARK", 0)
        root, parent, children, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.POINTER(ctypes.c_ulong)(), \
            ctypes.c_uint()
        self.windows = {window}
        if x11.XQueryTree(self.connection, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                          ctypes.byref(count)):
            self.windows.update(children[i] for i in range(count.value))
            if children:
                x11.XFree(children)
        for watched in self.windows:
            x11.XSelectInput(self.connection, watched, self.PROPERTY_CHANGE_MASK)
        x11.XFlush(self.connection)

    def mark(self):
        """Marks the window now: taken() counts the frames from here on."""
        self.x11.XChangeProperty(self.connection, self.window, self.mark_atom, self.XA_INTEGER, 8, 0, b"\0", 1)
        self.x11.XFlush(self.connection)
        self.marks, self.seen = self.marks + 1, 0

    marks = 0

    def taken(self):
        """How many of the game's frames the server has taken after the last mark, so far."""
        event = self.PropertyEvent()
        while self.x11.XPending(self.connection):
            self.x11.XNextEvent(self.connection, ctypes.byref(event))
            if event.type != self.PROPERTY_NOTIFY or event.window not in self.windows:
                continue
            if event.atom == self.mark_atom:
                self.marks -= 1
            elif event.atom == self.fence and self.marks == 0:
                self.seen += 1
        return self.seen

    def close(self):
        self.x11.XCloseDisplay(self.connection)


def send_close_request(display, window):
    """Sends WM_DELETE_WINDOW to window as a window manager's close button does."""
    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class Event(ctypes.Union):   # XEvent: any event, padded to 24 longs
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    with x_connection(display) as (x11, connection):
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.POINTER(Event)]
        event = Event()
        event.xclient.type = 33   # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        assert x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event)), "XSendEvent failed"


def window_icon(display, window):
    """The icon a window offers the window manager (its WM_HINTS pixmap and mask), as rows of
    (r, g, b), None where the mask leaves it out; None when it offers no icon pixmap."""
    class WMHints(ctypes.Structure):
        _fields_ = [("flags", ctypes.c_long), ("input", ctypes.c_int), ("initial_state", ctypes.c_int),
                    ("icon_pixmap", ctypes.c_ulong), ("icon_window", ctypes.c_ulong), ("icon_x", ctypes.c_int),
                    ("icon_y", ctypes.c_int), ("icon_mask", ctypes.c_ulong), ("window_group", ctypes.c_ulong)]

    icon_pixmap_hint, icon_mask_hint = 1 << 2, 1 << 5
    with x_connection(display) as (x11, connection):
        x11.XGetWMHints.restype = ctypes.POINTER(WMHints)
        x11.XGetWMHints.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        x11.XGetImage.restype = ctypes.c_void_p
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XGetPixel.restype = ctypes.c_ulong
        x11.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        hints_pointer = x11.XGetWMHints(connection, window)
        if not hints_pointer:
            return None
        hints = WMHints.from_buffer_copy(hints_pointer.contents)
        x11.XFree(hints_pointer)
        if not hints.flags & icon_pixmap_hint:
            return None

        def image(pixmap):
            root, x, y, border, depth = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int(), ctypes.c_uint(), ctypes.c_uint()
            width, height = ctypes.c_uint(), ctypes.c_uint()
            x11.XGetGeometry(connection, pixmap, ctypes.byref(root), ctypes.byref(x), ctypes.byref(y),
                             ctypes.byref(width), ctypes.byref(height), ctypes.byref(border), ctypes.byref(depth))
            # ZPixmap; the image is not freed (XDestroyImage is a macro), a few KiB in a test.
            got = x11.XGetImage(connection, pixmap, 0, 0, width.value, height.value, 0xFFFFFFFF, 2)
            assert got, "cannot read pixmap %#x" % pixmap
            return [[x11.XGetPixel(got, i, j) for i in range(width.value)] for j in range(height.value)]

        colours = image(hints.icon_pixmap)
        mask = image(hints.icon_mask) if hints.flags & icon_mask_hint else None
    return [[None if mask and not mask[j][i] else ((p >> 16) & 255, (p >> 8) & 255, p & 255)
             for i, p in enumerate(row)] for j, row in enumerate(colours)]

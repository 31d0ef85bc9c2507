# SPDX-License-Identifier: MIT
"""harness.py: runs the real program under its own Xvfb, drives it with xdotool and reads its screen.

Window tests wait for the thing itself (a screenshot that shows it, a process that ended, the
program's threads having run on) instead of sleeping fixed times, so that they hold on a fast
machine and on a slow, loaded one alike.  Every such wait has one bound against a hang, PATIENCE.
"""

import argparse
import contextlib
import ctypes
import ctypes.util
import functools
import os
import resource
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

PICTURE_W, PICTURE_H = 320, 240

# Seconds a wait for something the program or a tool must do may last before the test calls it a
# hang: the window of a sanitizer build starting on 2 loaded cores takes a few seconds, a replay
# of level 0 half a minute.
PATIENCE = 120


def test_seed(own):
    """The seed of a test's random inputs or moments: its own, or KRELLWICK_TEST_SEED's to repeat a
    failure or try another; printed either way."""
    text = os.environ.get("KRELLWICK_TEST_SEED", "")
    seed = int(text, 0) if text else own
    print("seed %d (KRELLWICK_TEST_SEED=%d repeats it)" % (seed, seed))
    return seed


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True, help="the krellwick program")
    parser.add_argument("--build", required=True, help="the build folder (images.dat, config.ini)")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    args.build = os.path.abspath(args.build)
    return args


def end_with_parent():
    """In a child before it execs: it gets SIGTERM when the test that started it ends, however the
    test ends (a timeout's kill included), so no server outlives its test."""
    PR_SET_PDEATHSIG = 1
    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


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
        # Numbers from 6000 on, from a place of this process's own, tried until one is free: a
        # server that finds its number taken ends at once.
        first = 6000 + (os.getpid() * 7) % 3000
        for number in list(range(first, 9000)) + list(range(6000, first)):
            if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists("/tmp/.X11-unix/X%d" % number):
                continue
            self.process = subprocess.Popen(
                ["Xvfb", ":%d" % number] + screen, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL, preexec_fn=end_with_parent)
            deadline = time.monotonic() + PATIENCE
            while self.process.poll() is None and not os.path.exists("/tmp/.X11-unix/X%d" % number):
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


class Screen:
    """One screenshot of the root window, read from xwd's output."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header_size = fields[0]
        self.width, self.height = fields[4], fields[5]
        byte_order = fields[7]
        self.bits_per_pixel = fields[11]
        self.bytes_per_line = fields[12]
        self.masks = fields[14:17]
        ncolors = fields[19]
        self.pixels = data[header_size + 12 * ncolors:]
        self.little = byte_order == 0
        self.shifts = [(m & -m).bit_length() - 1 for m in self.masks]
        self.scales = [255 / (m >> s) for m, s in zip(self.masks, self.shifts)]

    def rgb(self, x, y):
        step = self.bits_per_pixel // 8
        at = y * self.bytes_per_line + x * step
        raw = int.from_bytes(self.pixels[at:at + step], "little" if self.little else "big")
        return tuple(round(((raw & m) >> s) * k) for m, s, k in zip(self.masks, self.shifts, self.scales))


def near(colour, wanted, tolerance=10):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


class Game:
    """The program running in a folder of its own, on a private X server, with options if given.
    The picture's pixels are scale x scale display pixels (2 until wait_for_window finds another)."""

    def __init__(self, program, folder, xvfb, env=None, options=(), preexec=None):
        """env: variables to set for the program, over the X server's environment; preexec: run
        in the child before the program starts (signal dispositions, limits)."""
        self.xvfb = xvfb
        self.folder = folder
        self.stderr = tempfile.TemporaryFile()
        self.stdout = tempfile.TemporaryFile()
        self.process = subprocess.Popen([program] + list(options), cwd=folder,
                                        env=dict(xvfb.env(), **(env or {})),
                                        stdout=self.stdout, stderr=self.stderr, preexec_fn=preexec)
        self.window = None
        self.origin = (0, 0)
        self.scale = 2

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.xvfb.env(),
                              capture_output=True, text=True, timeout=PATIENCE).stdout

    def wait_for_window(self, timeout=PATIENCE, scale=2):
        """Finds the game's window of 320 x 240 picture pixels at scale (640x480 by default;
        None takes any whole scale, short of the whole screen), gives it the keyboard and
        puts the pointer on it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("the program ended before its window opened: %s" % self.error_text())
            for wid in self.xdotool("search", "--onlyvisible", "--name", "").split():
                values = self.window_info(wid)
                width, height = int(values.get("Width", 0)), int(values.get("Height", 0))
                found = width // 320 if width % 320 == 0 and width * 3 == height * 4 else 0
                if found and (found == scale or (scale is None and (width, height) != self.xvfb.size)):
                    self.window = wid
                    self.origin = (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]))
                    self.scale = found
                    self.xdotool("windowfocus", "--sync", wid)
                    self.point_at(160, 120)
                    return
            time.sleep(0.1)
        raise AssertionError("no window of %s appeared" % ("%dx%d" % (320 * scale, 240 * scale) if scale else
                                                          "a whole scale"))

    def top_window(self):
        """The window the window manager would frame: the one with the game's class."""
        found = self.xdotool("search", "--classname", "krellwick").split()
        assert found, "no window of class krellwick"
        return found[0]

    def request_close(self):
        """What a window manager's close button does: WM_DELETE_WINDOW to the top window."""
        send_close_request(self.xvfb.display, int(self.top_window()))

    def full_screen(self):
        """Whether the picture shows full-screen: a top-level window then covers the whole X screen
        (on a screen larger than the picture, as the harness's 1024x768 is)."""
        def xwininfo(*what):
            return subprocess.run(["xwininfo", "-root"] + list(what), env=self.xvfb.env(),
                                  capture_output=True, text=True, timeout=PATIENCE).stdout
        root = dict((k.strip(), v.strip()) for k, v in
                    (line.split(":", 1) for line in xwininfo().splitlines() if ":" in line))
        covering = "%sx%s+0+0" % (root["Width"], root["Height"])
        return any(line.startswith("     0x") and covering in line.split()
                   for line in xwininfo("-children").splitlines())

    def window_info(self, wid):
        """xwininfo's fields; its absolute position holds also inside a full-screen cover window."""
        text = subprocess.run(["xwininfo", "-id", wid], env=self.xvfb.env(), capture_output=True,
                              text=True, timeout=PATIENCE).stdout
        return dict((k.strip(), v.strip()) for k, v in
                    (line.split(":", 1) for line in text.splitlines() if ":" in line))

    def screenshot(self):
        data = subprocess.run(["xwd", "-root", "-silent", "-display", self.xvfb.display],
                              capture_output=True, timeout=PATIENCE).stdout
        return Screen(data)

    def picture_rgb(self, screen, x, y):
        """The colour of picture pixel (x, y): the top-left of its block of display pixels."""
        return screen.rgb(self.origin[0] + self.scale * x, self.origin[1] + self.scale * y)

    def wait_until(self, what, check, timeout=PATIENCE):
        """Polls screenshots until check(screen) holds; fails with what after the deadline."""
        deadline = time.monotonic() + timeout
        while True:
            if self.process.poll() is not None:
                raise AssertionError("the program ended while waiting for %s: %s" % (what, self.error_text()))
            screen = self.screenshot()
            if check(screen):
                return screen
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s" % what)
            time.sleep(0.05)

    def sees(self, screen, x, y, colour, tolerance=10):
        return near(self.picture_rgb(screen, x, y), colour, tolerance)

    def any_in(self, screen, x1, y1, x2, y2, colour, tolerance=10):
        return any(self.sees(screen, x, y, colour, tolerance)
                   for y in range(y1, y2 + 1) for x in range(x1, x2 + 1))

    # The screens, told by a pixel or two that no other screen has there.
    def shows_intro(self, screen):
        return self.sees(screen, 300, 5, INTRO_BLUE)

    def shows_menu(self, screen):
        """The menu with START GAME selected."""
        return self.sees(screen, 300, 5, BLACK) and self.any_in(screen, 185, 160, 200, 167, LIGHT_RED, 24)

    def shows_briefing(self, screen):
        """A level's briefing, its title drawn."""
        return self.sees(screen, 5, 120, BRIEFING_BACKDROP, 6) and self.any_in(screen, 60, 35, 260, 42, LIGHT_RED, 24)

    def shows_play(self, screen):
        """The arena, or at least no briefing any more."""
        return self.sees(screen, 2, 100, GAME_BACKGROUND, 8) or not self.sees(screen, 5, 120, BRIEFING_BACKDROP, 6)

    def thread_sleeps(self):
        """How many times each thread of the program has gone to sleep (its voluntary context
        switches), by thread id; empty once the program has ended."""
        sleeps = {}
        try:
            threads = os.listdir("/proc/%d/task" % self.process.pid)
        except OSError:
            return sleeps
        for thread in threads:
            try:
                fields = dict(line.split(":", 1) for line in
                              open("/proc/%d/task/%s/status" % (self.process.pid, thread)).read().splitlines()
                              if ":" in line)
            except OSError:
                continue
            if fields["State"].split()[0] in ("Z", "X"):
                return {}
            sleeps[int(thread)] = int(fields["voluntary_ctxt_switches"])
        return sleeps

    def run_on(self, what="the program to run on"):
        """Returns once the program has had time to see what was last sent to it, counted in its own
        steps rather than in seconds: its main thread, which reads the X events and the input at the
        head of each pass of the loop, has slept 12 times since (it sleeps once or twice a pass,
        waiting for the display's answer and for the retrace, and seldom more than a few times, so at
        least two whole passes have run).  Also returns once the program ends."""
        deadline = time.monotonic() + PATIENCE
        main = self.process.pid
        since = self.thread_sleeps().get(main)
        while since is not None:
            now = self.thread_sleeps().get(main)
            if now is None or now - since >= 12:
                return
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s" % what)
            time.sleep(0.005)

    def stays(self, look, seconds=1.0):
        """Whether look(screen) stays what it is now while the program runs on, for at least seconds
        and at least two passes of its loop: on a slow machine too it has had its chance to change."""
        first = look(self.screenshot())
        deadline = time.monotonic() + seconds
        self.run_on()
        while True:
            if look(self.screenshot()) != first:
                return False
            if time.monotonic() >= deadline:
                return True
            time.sleep(0.1)

    def changes(self, what, look):
        """Waits until look(screen) is no longer what it is now; fails with what after PATIENCE."""
        first = look(self.screenshot())
        self.wait_until(what, lambda s: look(s) != first)

    def press(self, key, hold=None):
        """Holds a key until the program has seen it (or for hold seconds), then lets it go and
        waits until it has seen that too.  For a key whose effect shows, hold_until is surer."""
        self.xdotool("keydown", key)
        if hold is None:
            self.run_on("the program to see %s held" % key)
        else:
            time.sleep(hold)
        self.xdotool("keyup", key)
        if hold is None:
            self.run_on("the program to see %s let go" % key)

    def tap(self, *keys):
        """Taps keys at once, each down and up, for the keys the program takes from its typed-key
        buffer (which holds the press, however late it is read; held, a key could repeat), and
        waits until the program has run on after them."""
        self.xdotool("key", *keys)
        self.run_on("the program to take %s" % " ".join(keys))

    def hold_until(self, key, what, check, timeout=PATIENCE):
        """Holds a key down until a screenshot shows what (check(screen) holds), then lets it go and
        waits until the program has seen it let go; returns that screenshot."""
        self.xdotool("keydown", key)
        try:
            screen = self.wait_until(what, check, timeout)
        finally:
            self.xdotool("keyup", key)
        self.run_on("the program to see %s let go" % key)
        return screen

    def point_at(self, x, y):
        """Puts the pointer over picture pixel (x, y), inside its block of display pixels."""
        self.xdotool("mousemove", self.origin[0] + self.scale * x + self.scale // 2,
                     self.origin[1] + self.scale * y + self.scale // 2)

    def point_at_display(self, x, y):
        """Puts the pointer at display pixel (x, y) of the game's window, from its top-left."""
        self.xdotool("mousemove", self.origin[0] + x, self.origin[1] + y)

    def click(self, button=1, hold=None):
        """Holds a mouse button until the program has seen it (or for hold seconds), then lets it
        go and waits until it has seen that too."""
        self.xdotool("mousedown", button)
        if hold is None:
            self.run_on("the program to see button %s held" % button)
        else:
            time.sleep(hold)
        self.xdotool("mouseup", button)
        if hold is None:
            self.run_on("the program to see button %s let go" % button)

    def click_until(self, what, check, button=1):
        """Holds a mouse button down until a screenshot shows what, then lets it go; returns that
        screenshot."""
        self.xdotool("mousedown", button)
        try:
            screen = self.wait_until(what, check)
        finally:
            self.xdotool("mouseup", button)
        self.run_on("the program to see button %s let go" % button)
        return screen

    def hold_until_exit(self, key):
        """Holds a key down until the program ends; returns its status."""
        self.xdotool("keydown", key)
        try:
            return self.wait_exit()
        finally:
            self.xdotool("keyup", key)

    def quit_with_escape(self):
        """ESC, held until the program ends, ends it with status 0."""
        status = self.hold_until_exit("Escape")
        assert status == 0, "ESC ended the program with %s: %s" % (status, self.error_text())

    def to_menu(self):
        """From the intro, SPACE to the menu with START GAME selected."""
        self.wait_until("the intro", self.shows_intro)
        return self.hold_until("space", "the menu", self.shows_menu)

    def to_play(self):
        """From the intro through the menu and level 0's briefing into play."""
        self.to_menu()
        self.menu_to_play()

    def menu_to_play(self):
        """From the menu with START GAME selected through level 0's briefing into play."""
        self.hold_until("Return", "level 0's briefing", self.shows_briefing)
        # Held past the briefing's last tick, SPACE makes a harmless jump.
        self.hold_until("space", "play", self.shows_play)

    def crosshair_at(self, screen, x, y):
        """Whether the crosshair's five pixels stand centred on picture pixel (x, y) (those of
        them inside the picture)."""
        arms = [(x + dx, y + dy) for dx, dy in ((0, 0), (2, 0), (-2, 0), (0, 2), (0, -2))]
        return all(self.sees(screen, ax, ay, CROSSHAIR, 24) for ax, ay in arms
                   if 0 <= ax < PICTURE_W and 0 <= ay < PICTURE_H)

    def crosshairs(self, screen):
        """Every picture pixel the crosshair is centred on (slow: for failure messages)."""
        return [(x, y) for y in range(PICTURE_H) for x in range(PICTURE_W)
                if self.sees(screen, x, y, CROSSHAIR, 24) and self.crosshair_at(screen, x, y)]

    def wait_for_crosshair(self, x, y, timeout=PATIENCE):
        """Waits until the crosshair stands on picture pixel (x, y); says where it is if not."""
        try:
            return self.wait_until("the crosshair at (%d, %d)" % (x, y), lambda s: self.crosshair_at(s, x, y),
                                   timeout)
        except AssertionError as failure:
            raise AssertionError("%s; it is at %s" % (failure, self.crosshairs(self.screenshot()) or "no place"))

    def wait_exit(self, timeout=PATIENCE):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end within %ss" % timeout)

    def error_text(self):
        self.stderr.seek(0)
        return self.stderr.read().decode(errors="replace")

    def output_text(self):
        self.stdout.seek(0)
        return self.stdout.read().decode(errors="replace")

    def close(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGKILL)
            self.process.wait()


class running_game:
    """with running_game(args, xvfb) as game: the program in a fresh folder, its window found;
    killed if still running at the end, its folder removed.  xvfb None gives the game a server of
    its own (with apart, one numbered apart), closed at the end.  options go on its command line;
    scale is the window's expected scale; wait=False starts the game without waiting for its
    window; preexec runs in the child before the program; keep_folder leaves the folder for the
    caller to look into and remove."""

    def __init__(self, args, xvfb, config=True, program=None, folder=None, env=None, options=(), scale=2,
                 preexec=None, keep_folder=False, wait=True, apart=False):
        self.own_xvfb = Xvfb(apart=apart) if xvfb is None else None
        self.folder = folder or game_folder(args.build, config=config)
        self.game = Game(program or args.program, self.folder, xvfb or self.own_xvfb, env=env, options=options,
                         preexec=preexec)
        self.scale = scale
        self.keep_folder = keep_folder
        self.wait = wait

    def __enter__(self):
        try:
            if self.wait:
                self.game.wait_for_window(scale=self.scale)
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self.game

    def __exit__(self, *exc):
        self.game.close()
        if self.own_xvfb:
            self.own_xvfb.close()
        if not self.keep_folder:
            shutil.rmtree(self.folder, ignore_errors=True)
        return False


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


def game_folder(build, config=True, archive=True):
    """A fresh folder to run the program in, with the build's config.ini and images.dat."""
    folder = tempfile.mkdtemp(prefix="krellwick-window-")
    if config:
        shutil.copy(os.path.join(build, "config.ini"), folder)
    if archive:
        shutil.copy(os.path.join(build, "images.dat"), folder)
    return folder


@contextlib.contextmanager
def fresh_folder(build, config=True, archive=True):
    """with fresh_folder(build) as folder: a game_folder, removed at the end."""
    folder = game_folder(build, config=config, archive=archive)
    try:
        yield folder
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def failure_text(check):
    """check, returning what went wrong or None, with a failed wait's AssertionError as its text."""
    @functools.wraps(check)
    def checked(*args, **kwargs):
        try:
            return check(*args, **kwargs)
        except AssertionError as failure:
            return str(failure)
    return checked


def report(cases, width=44):
    """Prints each (what, problem) case, "right" where problem is None, and fails naming every
    problem."""
    failures = []
    for what, problem in cases:
        print("%-*s %s" % (width, what, problem or "right"))
        if problem:
            failures.append("%s: %s" % (what, problem))
    if failures:
        raise AssertionError("; ".join(failures))


def left_behind(folder):
    """What a game has left in its folder, beside the config.ini and images.dat it was given."""
    return sorted(set(os.listdir(folder)) - {"config.ini", "images.dat"})


class Ending:
    """How a process ended: "exited" with a status, "killed" by a signal, or "dumped" (killed, with a core)."""

    KINDS = {os.CLD_EXITED: "exited", os.CLD_KILLED: "killed", os.CLD_DUMPED: "dumped"}

    def __init__(self, kind, number):
        self.kind, self.number = kind, number

    def __eq__(self, other):
        if not isinstance(other, Ending):
            return NotImplemented
        return (self.kind, self.number) == (other.kind, other.number)

    def __hash__(self):
        return hash((self.kind, self.number))

    def __repr__(self):
        if self.kind == "exited":
            return "exit status %d" % self.number
        name = signal.Signals(self.number).name
        return name + (" with a core" if self.kind == "dumped" else "")


def wait_ending(process, timeout):
    """Reaps a subprocess.Popen and says how it ended, or None if it still runs after timeout seconds.
    Unlike Popen.wait it tells a death with a core from one without."""
    deadline = time.monotonic() + timeout
    while True:
        info = os.waitid(os.P_PID, process.pid, os.WEXITED | os.WNOHANG)
        if info is not None and info.si_pid == process.pid:
            ending = Ending(Ending.KINDS[info.si_code], info.si_status)
            process.returncode = info.si_status if ending.kind == "exited" else -info.si_status
            return ending
        if time.monotonic() > deadline:
            return None
        time.sleep(0.01)


class Ended:
    """A program run to its end: how it ended, its status as subprocess gives it (negative for a
    signal), what it wrote, its wall-clock and processor seconds (its own and its waited-for
    children's)."""

    def __init__(self, ending, stdout, stderr, seconds, processor_seconds):
        self.ending, self.stdout, self.stderr = ending, stdout, stderr
        self.status = None if ending is None else ending.number if ending.kind == "exited" else -ending.number
        self.seconds, self.processor_seconds = seconds, processor_seconds

    @property
    def returncode(self):
        """The status, by subprocess's name for it."""
        return self.status


def run_to_end(program, options=(), folder=None, env=None, stdin=b"", timeout=PATIENCE, preexec=None,
               stdout=None, on_start=None, hang_fails=True):
    """Runs program with options in folder (the current one if None) with env (the whole environment;
    this process's if None), fed stdin, until it ends; returns an Ended.  stdout, if given, is where
    its standard output goes (its text is then ""); on_start(process), if given, runs once it has
    started (to signal it, with os.kill: Popen's own calls would reap it before its end is read).
    A program still running after timeout seconds is killed and the test fails, that being a hang;
    with hang_fails False it returns an Ended whose ending is None instead."""
    with tempfile.TemporaryFile() as given, tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        given.write(stdin)
        given.seek(0)
        started = time.monotonic()
        process = subprocess.Popen([program] + list(options), cwd=folder, env=env, stdin=given,
                                   stdout=out if stdout is None else stdout, stderr=err, preexec_fn=preexec)
        ending, usage = None, None
        try:
            if on_start:
                on_start(process)
            deadline = started + timeout
            while True:
                pid, status, usage = os.wait4(process.pid, os.WNOHANG)
                if pid == process.pid:
                    break
                if time.monotonic() > deadline:
                    if hang_fails:
                        raise AssertionError("%s %s did not end within %d s" % (
                            os.path.basename(program), " ".join(options), timeout))
                    break
                time.sleep(0.005)
            if pid == process.pid:
                if os.WIFEXITED(status):
                    ending = Ending("exited", os.WEXITSTATUS(status))
                else:
                    ending = Ending("dumped" if os.WCOREDUMP(status) else "killed", os.WTERMSIG(status))
                process.returncode = ending.number if ending.kind == "exited" else -ending.number
        finally:
            if process.returncode is None:
                process.kill()
                process.wait()
        seconds = time.monotonic() - started
        out.seek(0)
        err.seek(0)
        return Ended(ending, out.read().decode(errors="replace") if stdout is None else "",
                     err.read().decode(errors="replace"), seconds,
                     usage.ru_utime + usage.ru_stime if ending else None)


def wait_signal_taken(pid, signal_number, timeout=PATIENCE):
    """Waits until signal_number, sent to the process pid, is pending no more: the process has taken
    it (or ended).  A second ask timed from here is timed from the game's own first."""
    deadline = time.monotonic() + timeout
    while True:
        try:
            status = open("/proc/%d/status" % pid).read()
        except OSError:
            return
        if "\nState:\tZ" in status or signal_number not in signal_set(pid, "ShdPnd") | signal_set(pid, "SigPnd"):
            return
        if time.monotonic() > deadline:
            raise AssertionError("%s stayed pending for %d s" % (signal.Signals(signal_number).name, timeout))
        time.sleep(0.005)


def signal_set(pid, field):
    """The signals in one mask of /proc/PID/status: "SigCgt" (caught), "SigIgn", "SigBlk"."""
    for line in open("/proc/%d/status" % pid).read().splitlines():
        if line.startswith(field + ":"):
            mask = int(line.split()[1], 16)
            return {n + 1 for n in range(64) if mask >> n & 1}
    return set()


def forbid_core_dumps():
    """No child of this test leaves a core: a core limit of 1 byte stops the dump both to a file
    and to a core_pattern pipe (systemd-coredump, apport), which ignores the limit otherwise.
    A death that would have dumped shows as killed, by a signal whose default is to dump."""
    hard = resource.getrlimit(resource.RLIMIT_CORE)[1]
    try:
        resource.setrlimit(resource.RLIMIT_CORE, (1, hard if hard != 0 else 1))
    except (ValueError, OSError):
        resource.setrlimit(resource.RLIMIT_CORE, (0, hard))   # a hard limit of 0 only root may raise


INTRO_BLUE = (0, 48, 151)
GAME_BACKGROUND = (73, 73, 37)
BRIEFING_BACKDROP = (25, 25, 25)
LIGHT_RED = (255, 120, 120)
CROSSHAIR = (100, 255, 100)
LIGHT_BLUE = (120, 120, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)


def run(test):
    """Runs test(args) and reports the result as the exit status."""
    args = parse_args()
    try:
        test(args)
    except AssertionError as failure:
        print("FAILED:", failure)
        sys.exit(1)
    print("passed")


# The built-in 8x8 font's digits, row by row, high bit leftmost: enough to read a number back.
FONT_DIGITS = {
    "0": (0x7C, 0xCE, 0xDE, 0xF6, 0xE6, 0xC6, 0x7C, 0x00),
    "1": (0x30, 0x70, 0x30, 0x30, 0x30, 0x30, 0xFC, 0x00),
    "2": (0x78, 0xCC, 0x0C, 0x38, 0x60, 0xCC, 0xFC, 0x00),
    "3": (0x78, 0xCC, 0x0C, 0x38, 0x0C, 0xCC, 0x78, 0x00),
    "4": (0x1C, 0x3C, 0x6C, 0xCC, 0xFE, 0x0C, 0x1E, 0x00),
    "5": (0xFC, 0xC0, 0xF8, 0x0C, 0x0C, 0xCC, 0x78, 0x00),
    "6": (0x38, 0x60, 0xC0, 0xF8, 0xCC, 0xCC, 0x78, 0x00),
    "7": (0xFC, 0xCC, 0x0C, 0x18, 0x30, 0x30, 0x30, 0x00),
    "8": (0x78, 0xCC, 0xCC, 0x78, 0xCC, 0xCC, 0x78, 0x00),
    "9": (0x78, 0xCC, 0xCC, 0x7C, 0x0C, 0x18, 0x70, 0x00),
}


def read_digit(game, screen, x, y, colour):
    """The digit drawn in colour with its cell's top-left at picture (x, y), or None."""
    rows = tuple(sum(0x80 >> i for i in range(8) if game.sees(screen, x + i, y + r, colour, 24))
                 for r in range(8))
    for digit, glyph in FONT_DIGITS.items():
        if glyph == rows:
            return digit
    return None


def read_number(game, screen, x, y, colour, length):
    digits = [read_digit(game, screen, x + 8 * i, y, colour) for i in range(length)]
    return None if None in digits else int("".join(digits))


def load_picture(path, palette_path):
    """A text pixel-art picture as rows of (r, g, b) or None for the mask colour."""
    palette = {}

    def read(path, want_rows):
        rows, section = [], "palette"
        for line in open(path).read().splitlines():
            text = line.strip()
            if section == "palette":
                if not text or text.startswith("#") or text == "palette":
                    continue
                if text == "picture":
                    section = "picture"
                    continue
                key, value = (part.strip() for part in text.split("=", 1))
                palette[key] = value
            elif text and not line.startswith("#"):
                rows.append(text)
        return rows

    read(palette_path, False)
    rows = read(path, True)

    def colour(ch):
        value = palette[ch]
        rgb = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
        return None if rgb == (255, 0, 255) else rgb

    return [[colour(ch) for ch in row] for row in rows]


def find_picture(game, screen, picture, x1, y1, x2, y2, mirrored=False, tolerance=16):
    """The top-left picture position, within the box, where every opaque pixel of picture shows."""
    if mirrored:
        picture = [list(reversed(row)) for row in picture]
    opaque = [(x, y, c) for y, row in enumerate(picture) for x, c in enumerate(row) if c]
    if not opaque:
        return None
    first_x, first_y, first_colour = opaque[0]
    for top in range(y1, y2 + 1):
        for left in range(x1, x2 + 1):
            if not game.sees(screen, left + first_x, top + first_y, first_colour, tolerance):
                continue
            if all(game.sees(screen, left + x, top + y, c, tolerance) for x, y, c in opaque):
                return left, top
    return None


def enemy_picture():
    """The enemy's picture as the archive's source draws it."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    return load_picture(os.path.join(source, "images", "17_enemy.px"), os.path.join(source, "palette.txt"))


def enemy_in_view_at_rest(game, enemy, start_walking, stop_walking):
    """Walks the player right, from start_walking() to stop_walking() (a key, a stick), until level
    0's enemy, standing at the far end, comes into view; returns the enemy's top-left once the view
    stands still."""
    start_walking()
    try:
        game.wait_until("the enemy in view", lambda s: find_picture(
            game, s, enemy, 215, 148, 300, 158) is not None)
    finally:
        stop_walking()
    # He stops when the walk ends: the enemy, which never moves on level 0, then stands still in
    # the view, at the same place in two screenshots with the game run on between them.
    game.run_on("the player to see the walk end")
    at, deadline = None, time.monotonic() + PATIENCE
    while True:
        before = at
        at = find_picture(game, game.screenshot(), enemy, 170, 148, 319, 158)
        assert at is not None, "the enemy left the view after the player stopped"
        if at == before:
            return at
        assert time.monotonic() < deadline, "the view never stood still after the player stopped"
        game.run_on("the player to stop")


def level_0_result(game):
    """A check of a screenshot: level 0's result screen, showing 10 points."""
    return lambda s: read_number(game, s, 70 + 8 * len("Total Score: "), 105, LIGHT_RED, 2) == 10


def clear_level_0(game, enemy):
    """From the intro: into level 0's play, the crosshair checked under the pointer, a walk right until
    the enemy is in view, one shot at it; returns the result screen showing 10 points."""
    game.to_play()

    # The crosshair stands under the pointer.
    game.point_at(200, 100)
    game.wait_for_crosshair(200, 100)

    left, top = enemy_in_view_at_rest(game, enemy, lambda: game.xdotool("keydown", "d"),
                                      lambda: game.xdotool("keyup", "d"))
    hit_x, hit_y = left + 3, top + 3   # the enemy's hit point, 1 right of and 3 above its feet

    game.point_at(hit_x, hit_y)
    game.wait_until("the crosshair on the enemy", lambda s: game.sees(s, hit_x + 2, hit_y, CROSSHAIR, 24))
    # Held, the button fires one shot.
    return game.click_until("level 0's result screen", level_0_result(game))

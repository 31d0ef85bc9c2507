# SPDX-License-Identifier: MIT
"""harness.py: runs the real program under its own Xvfb, drives it with xdotool and reads its screen.

Window tests wait for the thing itself (a screenshot that shows it, a process that ended, the
program's threads having run on) instead of sleeping fixed times, so that they hold on a fast
machine and on a slow, loaded one alike.  Every such wait has one bound against a hang, PATIENCE.
Where what matters is how far the game gets in a span of its own time (a walk, an aim), the test
holds the game's clock and runs it on by the ticks it needs (game_clock.py): the game's world then
stands while the test looks, however slow the test is.

Beside it: processes.py (a program run to its end, how it ended, its signals), x_server.py (the
X servers, and a connection of our own to one) and pictures.py (numbers and art in a screenshot).
This file is long for one class: Game, the program under test with every way a test drives it and
reads its screen, so that a test reads as a player's steps.
"""

import argparse
import contextlib
import functools
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

from game_clock import GameClock
from pictures import art_picture, find_picture, read_left_number, read_number
from processes import PATIENCE, joined_env
from x_server import FrameWatch, Xvfb, send_close_request

PICTURE_W, PICTURE_H = 320, 240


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


class Screen:
    """One screenshot, of the root window or of one window at corner on the screen, read from xwd's
    output; rgb() takes the screen's coordinates either way."""

    def __init__(self, data, corner=(0, 0)):
        self.corner = corner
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
        at = (y - self.corner[1]) * self.bytes_per_line + (x - self.corner[0]) * step
        raw = int.from_bytes(self.pixels[at:at + step], "little" if self.little else "big")
        return tuple(round(((raw & m) >> s) * k) for m, s, k in zip(self.masks, self.shifts, self.scales))

    def channel_bytes(self):
        """The byte of a pixel that holds each of red, green and blue, where each is a whole byte
        (a 24-bit screen); None otherwise."""
        step = self.bits_per_pixel // 8
        places = []
        for mask, shift in zip(self.masks, self.shifts):
            if mask >> shift != 0xFF or shift % 8:
                return None
            places.append(shift // 8 if self.little else step - 1 - shift // 8)
        return places


@functools.lru_cache(maxsize=None)
def near_table(wanted, tolerance):
    """For bytes.translate: 1 for each channel value within tolerance of wanted, else 0."""
    return bytes(1 if abs(value - wanted) <= tolerance else 0 for value in range(256))


def near(colour, wanted, tolerance=10):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, wanted))


def in_box(box, x, y):
    return box[0] <= x <= box[2] and box[1] <= y <= box[3]


class Game:
    """The program running in a folder of its own, on a private X server, with options if given.
    The picture's pixels are scale x scale display pixels (2 until wait_for_window finds another)."""

    def __init__(self, program, folder, xvfb, env=None, options=(), preexec=None, clock=None):
        """env: variables to set for the program, over the X server's environment; preexec: run
        in the child before the program starts (signal dispositions, limits); clock: the GameClock
        the program reads, whose preload library env names."""
        self.xvfb = xvfb
        self.clock = clock
        self.folder = folder
        self.stderr = tempfile.TemporaryFile()
        self.stdout = tempfile.TemporaryFile()
        # A still picture shows no frame; marked, each of its passes is seen as a frame's would be.
        self.process = subprocess.Popen([program] + list(options), cwd=folder,
                                        env=dict(xvfb.env(), KRELLWICK_TEST_MARK_PASSES="1", **(env or {})),
                                        stdout=self.stdout, stderr=self.stderr, preexec_fn=preexec)
        self.window = None
        self.frames = None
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
        # The root window, which a search lists too, is the screen, never the game's window.
        root = str(int(self.window_info("root")["xwininfo"].split()[2], 16))
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("the program ended before its window opened: %s" % self.error_text())
            for wid in self.xdotool("search", "--onlyvisible", "--name", "").split():
                if wid == root:
                    continue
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
        """xwininfo's fields ("root" for the root window's; its first line, "xwininfo: Window id: ID
        ...", is the field "xwininfo"); its absolute position holds also inside a full-screen cover
        window."""
        which = ["-root"] if wid == "root" else ["-id", wid]
        text = subprocess.run(["xwininfo"] + which, env=self.xvfb.env(), capture_output=True,
                              text=True, timeout=PATIENCE).stdout
        return dict((k.strip(), v.strip()) for k, v in
                    (line.split(":", 1) for line in text.splitlines() if ":" in line))

    def screenshot(self):
        """The game's window, once it is found (a third of the root's bytes, which a loaded machine
        takes seconds to copy), else the whole screen."""
        if self.window is not None:
            data = subprocess.run(["xwd", "-id", self.window, "-silent", "-display", self.xvfb.display],
                                  capture_output=True, timeout=PATIENCE).stdout
            if data:
                return Screen(data, self.origin)
        data = subprocess.run(["xwd", "-root", "-silent", "-display", self.xvfb.display],
                              capture_output=True, timeout=PATIENCE).stdout
        return Screen(data)

    def whole_screenshot(self):
        """A screenshot once the program has run on: a frame goes to the X server in one request a
        run of changed rows, and a screenshot taken between two of them holds rows of two frames;
        what was on its way when the test last looked has landed whole by then."""
        self.run_on()
        return self.screenshot()

    def picture_bytes(self, screen):
        """The screen's bytes of the picture's display pixels, row by row: equal for equal pictures."""
        step = screen.bits_per_pixel // 8
        first = (self.origin[1] - screen.corner[1]) * screen.bytes_per_line + (self.origin[0] - screen.corner[0]) * step
        return b"".join(screen.pixels[first + row * screen.bytes_per_line:
                                      first + row * screen.bytes_per_line + PICTURE_W * self.scale * step]
                        for row in range(PICTURE_H * self.scale))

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

    def pixels_in(self, screen, box, colour, tolerance=10):
        """The picture pixels (x, y) of the box (x1, y1, x2, y2, cut to the picture) that show colour,
        row by row: a whole picture in milliseconds on a 24-bit screen, where each row's channels
        are sliced and matched by bytes operations."""
        x1, y1 = max(box[0], 0), max(box[1], 0)
        x2, y2 = min(box[2], PICTURE_W - 1), min(box[3], PICTURE_H - 1)
        places = screen.channel_bytes()
        if places is None or x1 > x2:
            return [(x, y) for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)
                    if self.sees(screen, x, y, colour, tolerance)]
        step = screen.bits_per_pixel // 8
        stride, width = self.scale * step, x2 - x1 + 1
        tables = [near_table(wanted, tolerance) for wanted in colour]
        found = []
        for y in range(y1, y2 + 1):
            first = ((self.origin[1] - screen.corner[1] + self.scale * y) * screen.bytes_per_line +
                     (self.origin[0] - screen.corner[0] + self.scale * x1) * step)
            hits = -1
            for place, table in zip(places, tables):
                row = screen.pixels[first + place:first + place + stride * (width - 1) + 1:stride]
                hits &= int.from_bytes(row.translate(table), "big")
            if hits:
                flags = hits.to_bytes(width, "big")
                at = flags.find(1)
                while at >= 0:
                    found.append((x1 + at, y))
                    at = flags.find(1, at + 1)
        return found

    def text_pixels(self, screen, box):
        """The picture pixels of the box (x1, y1, x2, y2) drawn in the result texts' colour."""
        x1, y1, x2, y2 = box
        return frozenset((x, y) for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)
                         if self.sees(screen, x, y, LIGHT_RED, 24))

    def row_selected(self, screen, y):
        """A menu row is selected when its light-red text starts at x 185."""
        return self.any_in(screen, 185, y, 200, y + 7, LIGHT_RED, 24)

    # The screens, told by a pixel or two that no other screen has there.
    def shows_intro(self, screen):
        return self.sees(screen, 300, 5, INTRO_BLUE)

    def shows_menu(self, screen):
        """The menu with START GAME selected."""
        return self.sees(screen, 300, 5, BLACK) and self.row_selected(screen, 160)

    def shows_briefing(self, screen):
        """A level's briefing, its title drawn."""
        return self.sees(screen, 5, 120, BRIEFING_BACKDROP, 6) and self.any_in(screen, 60, 35, 260, 42, LIGHT_RED, 24)

    def shows_play(self, screen):
        """The arena, or at least no briefing any more."""
        return self.sees(screen, 2, 100, GAME_BACKGROUND, 8) or not self.sees(screen, 5, 120, BRIEFING_BACKDROP, 6)

    def shows_play_from_start(self, screen):
        """Level 0's play before any point is scored: the HUD's score 0 (centred on x 160), and no
        briefing; wherever the camera is."""
        return read_number(self, screen, 156, 5, LIGHT_BLUE, 1) == 0 and not self.shows_briefing(screen)

    def camera_x(self, screen):
        """The camera's x by the grid key's readout (its cell, of 32 pixels, and its offset in the
        cell), or None while the readout does not show.  Walking moves it; a jump does not."""
        cell = read_left_number(self, screen, READOUT_X, READOUT_CELL_Y, READOUT_GREEN)
        offset = read_left_number(self, screen, READOUT_X, READOUT_OFFSET_Y, READOUT_GREEN)
        return None if cell is None or offset is None else 32 * cell + offset

    def with_camera_x(self, look, grid_key="F1"):
        """With grid_key held and its readout showing, returns look(standing), standing being the
        camera's x then."""
        self.xdotool("keydown", grid_key)
        try:
            screen = self.wait_until("%s's readout" % grid_key, lambda s: self.camera_x(s) is not None)
            return look(self.camera_x(screen))
        finally:
            self.xdotool("keyup", grid_key)

    def walks(self, what, start, stop=None, grid_key="F1"):
        """The camera moves once start() is done (or, start being a key's name, while that key is
        held), by the readout, read before start: a walk that reaches a wall before the first look
        still counts.  Fails with what if it never moves; stop(), if given, ends the walk."""
        if isinstance(start, str):
            key = start
            start, stop = lambda: self.xdotool("keydown", key), lambda: self.xdotool("keyup", key)

        def look(standing):
            start()
            try:
                self.wait_until(what, lambda s: self.camera_x(s) not in (None, standing))
            finally:
                if stop:
                    stop()
        self.with_camera_x(look, grid_key)

    def stands(self, key=None, grid_key="F1"):
        """Whether the camera stays where it stood before key (if given) went down, while the game
        runs on, by the readout."""
        def look(standing):
            if key:
                self.xdotool("keydown", key)
            try:
                return self.stays(self.camera_x) and self.camera_x(self.screenshot()) == standing
            finally:
                if key:
                    self.xdotool("keyup", key)
        return self.with_camera_x(look, grid_key)

    @contextlib.contextmanager
    def clock_held(self):
        """with game.clock_held(): the game's clock stands, moved on only by run_ticks, once the game
        has taken the ticks that were due when it stopped; it runs on again at the end."""
        assert self.clock, "the game has no clock the test sets: running_game(..., clock=True)"
        with self.clock.held():
            self.frames_taken("the game to take the ticks due when its clock stopped")
            yield

    def run_ticks(self, ms):
        """With the game's clock held: once the game has taken what was sent it, moves the clock on by
        ms milliseconds, and returns once the game has run those ticks and its frame of the world
        after them is on the screen."""
        self.frames_taken("the game to take what was sent it")
        self.clock.advance(ms)
        self.frames_taken("the game to run %d ms of ticks" % ms)

    def run_ticks_until(self, what, check, step_ms=50, most_ms=60000):
        """With the game's clock held: runs it on step_ms at a time until a screenshot shows check,
        and returns that screenshot; fails with what once most_ms of the game's time have gone by
        without it.  What lasts only a moment of the game's time is seen however slow the test."""
        for _ in range(0, most_ms, step_ms):
            screen = self.screenshot()
            if check(screen):
                return screen
            self.run_ticks(step_ms)
        raise AssertionError("%s did not come within %d ms of the game's time" % (what, most_ms))

    def held_camera_x(self, grid_key="F1"):
        """With the game's clock held: the camera's x, by the readout shown for a tick of grid_key
        held, which is let go again (a tick more)."""
        self.xdotool("keydown", grid_key)
        try:
            self.run_ticks(1)
            x = self.camera_x(self.screenshot())
        finally:
            self.xdotool("keyup", grid_key)
        self.run_ticks(1)
        assert x is not None, "no readout with %s held" % grid_key
        return x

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
        steps rather than in seconds: the X server has taken the third frame it shows from now on
        (see frames_taken).  While it shows none (its loop is held elsewhere: a write at the end, a
        display stopped, no window yet), its main thread has slept 100 times since instead.  Also
        returns once the program ends."""
        self._ran_on(what, frames_only=False)

    def frames_taken(self, what):
        """Returns once the X server has taken the third frame the game shows from now on: one whose
        pass of the loop began after now, took what had been sent to the game, ran the ticks then due
        and showed the world after them (a frame is shown only once the one before it is taken, so
        the first two may come of passes begun before).  Also returns once the program ends."""
        self._ran_on(what, frames_only=True)

    def _ran_on(self, what, frames_only):
        if self.frames is None and self.window is not None:
            self.frames = FrameWatch(self.xvfb.display, int(self.window))
        if self.frames:
            self.frames.mark()
        deadline = time.monotonic() + PATIENCE
        main = self.process.pid
        since = self.thread_sleeps().get(main)
        while since is not None:
            if self.frames and self.frames.taken() >= 3:
                return
            now = self.thread_sleeps().get(main)
            if now is None:
                return
            if not frames_only and now - since >= 100 and not (self.frames and self.frames.taken()):
                return
            if time.monotonic() > deadline:
                raise AssertionError("timed out waiting for %s" % what)
            time.sleep(0.002)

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

    def press(self, key):
        """Holds a key until the program has seen it, then lets it go and waits until it has seen
        that too.  For a key whose effect shows, hold_until is surer."""
        self.xdotool("keydown", key)
        self.run_on("the program to see %s held" % key)
        self.xdotool("keyup", key)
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

    def point_until_followed(self, x, y, followed=None):
        """Puts the pointer over picture pixel (x, y) until a screenshot shows the crosshair there
        (followed(screen), if given, tells that instead).  For a while after the library has moved
        the pointer itself it counts the pointer's moves relatively: a jump of the pointer then (a
        player's hand never jumps) lands the crosshair elsewhere, so after a look that does not find
        it there the pointer goes there again, by way of the next pixel."""
        followed = followed or (lambda s: self.crosshair_at(s, x, y))
        self.point_at(x, y)
        deadline = time.monotonic() + PATIENCE
        while True:
            self.run_on("the game to see the pointer moved")
            screen = self.screenshot()
            if followed(screen):
                return screen
            if self.process.poll() is not None or time.monotonic() > deadline:
                raise AssertionError("the crosshair did not follow the pointer to (%d, %d); it is at %s" % (
                    x, y, self.crosshairs(screen) or "no place"))
            self.point_at(x + 1, y)
            self.point_at(x, y)

    def point_at_display(self, x, y):
        """Puts the pointer at display pixel (x, y) of the game's window, from its top-left."""
        self.xdotool("mousemove", self.origin[0] + x, self.origin[1] + y)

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
        """Every picture pixel the crosshair is centred on, over the whole picture but the grid key's
        readout, whose text is the crosshair's light green and holds its five pixels in some digits."""
        return [(x, y) for x, y in self.pixels_in(screen, (0, 0, PICTURE_W - 1, PICTURE_H - 1), CROSSHAIR, 24)
                if self.crosshair_at(screen, x, y) and not in_box(READOUT_TEXT, x, y)]

    def crosshair_place(self, screen):
        """The one picture pixel the crosshair is centred on, or None."""
        found = self.crosshairs(screen)
        return found[0] if len(found) == 1 else None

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
        if self.frames:
            self.frames.close()


class running_game:
    """with running_game(args, xvfb) as game: the program in a fresh folder, its window found;
    killed if still running at the end, its folder removed.  xvfb None gives the game a server of
    its own (with apart, one numbered apart), closed at the end.  options go on its command line;
    scale is the window's expected scale; wait=False starts the game without waiting for its
    window; preexec runs in the child before the program; keep_folder leaves the folder for the
    caller to look into and remove; clock=True gives the game a clock the test sets (game.clock),
    which walking to the enemy and aiming with a stick need, and clock="held" one held from the
    start, so that a replay runs only by the ticks the test gives it."""

    def __init__(self, args, xvfb, config=True, program=None, folder=None, env=None, options=(), scale=2,
                 preexec=None, keep_folder=False, wait=True, apart=False, clock=False):
        self.own_xvfb = Xvfb(apart=apart) if xvfb is None else None
        self.folder = folder or game_folder(args.build, config=config)
        self.clock = GameClock(args.build, held=clock == "held") if clock else None
        if self.clock:
            env = joined_env(env or {}, self.clock.env())
        self.game = Game(program or args.program, self.folder, xvfb or self.own_xvfb, env=env, options=options,
                         preexec=preexec, clock=self.clock)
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
        if self.clock:
            self.clock.close()
        if self.own_xvfb:
            self.own_xvfb.close()
        if not self.keep_folder:
            shutil.rmtree(self.folder, ignore_errors=True)
        return False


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


INTRO_BLUE = (0, 48, 151)
GAME_BACKGROUND = (73, 73, 37)
BRIEFING_BACKDROP = (25, 25, 25)
LIGHT_RED = (255, 120, 120)
CROSSHAIR = (100, 255, 100)
READOUT_TEXT = (5, 25, 5 + 8 * 16, 42)   # the grid key's two lines of camera readout: "X:%d Y:%d"
LIGHT_BLUE = (120, 120, 255)
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
READOUT_GREEN = (120, 255, 120)

# The grid key's camera readout: "X:cell Y:cell" over "X:offset Y:offset", the x numbers from x 21.
READOUT_X, READOUT_CELL_Y, READOUT_OFFSET_Y = 21, 25, 35
RESULT_TEXT = (60, 70, 260, 115)   # the result screen's lines of text


def run(test):
    """Runs test(args) and reports the result as the exit status."""
    args = parse_args()
    try:
        test(args)
    except AssertionError as failure:
        print("FAILED:", failure)
        sys.exit(1)
    print("passed")


def enemy_picture():
    """The enemy's picture as the archive's source draws it."""
    return art_picture("images/17_enemy.px")


# A step of the walk to the enemy, in ticks: from standing, about 57 pixels, far less than the 300
# across which the enemy is in view, so that no step passes it by.
WALK_STEP_MS = 600


def enemy_in_view_at_rest(game, enemy, start_walking, stop_walking):
    """Walks the player right by steps, from start_walking() to stop_walking() (a key, a stick), until
    level 0's enemy, standing at the far end, is in view; returns the enemy's top-left.  The game's
    clock is held: each step runs WALK_STEP_MS ticks of the walk, and the whole width of the picture
    is searched between steps, while the world stands.  After it the clock runs again, and the player
    stands where the last step left him."""
    with game.clock_held():
        # The jump that ended the briefing (1.7 s of ticks) is over: the enemy is drawn on its floor.
        game.run_ticks(2000)
        for _ in range(40):
            at = find_picture(game, game.screenshot(), enemy, 0, 148, PICTURE_W - len(enemy[0]), 158)
            if at is not None:
                return at
            start_walking()
            try:
                game.run_ticks(WALK_STEP_MS)
            finally:
                stop_walking()
            game.frames_taken("the game to see the walk end")
    raise AssertionError("the enemy did not come into view in 40 steps of a walk right")


def level_0_result(game):
    """A check of a screenshot: level 0's result screen, showing 10 points."""
    return lambda s: read_number(game, s, 70 + 8 * len("Total Score: "), 105, LIGHT_RED, 2) == 10


def clear_level_0(game, enemy):
    """From the intro: into level 0's play, the crosshair checked under the pointer, a walk right until
    the enemy is in view, one shot at it; returns the result screen showing 10 points.  The game has
    a clock the test sets (running_game's clock=True)."""
    game.to_play()

    # The crosshair stands under the pointer.
    game.point_until_followed(200, 100)

    left, top = enemy_in_view_at_rest(game, enemy, lambda: game.xdotool("keydown", "d"),
                                      lambda: game.xdotool("keyup", "d"))
    hit_x, hit_y = left + 3, top + 3   # the enemy's hit point, 1 right of and 3 above its feet

    game.point_until_followed(hit_x, hit_y, lambda s: game.sees(s, hit_x + 2, hit_y, CROSSHAIR, 24))
    # Held, the button fires one shot.
    return game.click_until("level 0's result screen", level_0_result(game))

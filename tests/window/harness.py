# SPDX-License-Identifier: MIT
"""harness.py: runs the real program under its own Xvfb, drives it with xdotool and reads its screen.

Window tests poll the screen against a deadline instead of sleeping fixed
times, so that they hold on a loaded machine.
"""

import argparse
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

PICTURE_W, PICTURE_H = 320, 240


def parse_args():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True, help="the krellwick program")
    parser.add_argument("--build", required=True, help="the build folder (images.dat, config.ini)")
    args = parser.parse_args()
    args.program = os.path.abspath(args.program)
    args.build = os.path.abspath(args.build)
    return args


class Xvfb:
    """A private X server; the display number is chosen by the server itself."""

    def __init__(self, depth=24):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x%d" % depth,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline:
                raise RuntimeError("Xvfb did not start")
            chunk = os.read(read_end, 16)
            if not chunk:
                raise RuntimeError("Xvfb ended at start")
            number += chunk
        os.close(read_end)
        self.display = ":" + number.decode().strip()

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def close(self):
        self.process.terminate()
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
    """The program running in a folder of its own, on a private X server."""

    def __init__(self, program, folder, xvfb, env=None, args=(), preexec=None):
        """env: variables to set for the program, over the X server's environment; args: the
        program's command line; preexec: run in the child before the program starts (limits)."""
        self.xvfb = xvfb
        self.folder = folder
        self.stderr = tempfile.TemporaryFile()
        self.stdout = tempfile.TemporaryFile()
        self.process = subprocess.Popen([program] + list(args), cwd=folder, env=dict(xvfb.env(), **(env or {})),
                                        stdout=self.stdout, stderr=self.stderr, preexec_fn=preexec)
        self.window = None
        self.origin = (0, 0)

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.xvfb.env(),
                              capture_output=True, text=True, timeout=30).stdout

    def wait_for_window(self, timeout=30):
        """Finds the game's 640x480 window, gives it the keyboard and puts the pointer on it."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise AssertionError("the program ended before its window opened: %s" % self.error_text())
            for wid in self.xdotool("search", "--onlyvisible", "--name", "").split():
                values = self.window_info(wid)
                if values.get("Width") == "640" and values.get("Height") == "480":
                    self.window = wid
                    self.origin = (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]))
                    self.xdotool("windowfocus", "--sync", wid)
                    self.point_at(160, 120)
                    return
            time.sleep(0.1)
        raise AssertionError("no 640x480 window appeared")

    def full_screen(self):
        """Whether the picture shows full-screen: a top-level window then covers the whole X screen
        (on a screen larger than the picture, as the harness's 1024x768 is)."""
        def xwininfo(*what):
            return subprocess.run(["xwininfo", "-root"] + list(what), env=self.xvfb.env(),
                                  capture_output=True, text=True, timeout=30).stdout
        root = dict((k.strip(), v.strip()) for k, v in
                    (line.split(":", 1) for line in xwininfo().splitlines() if ":" in line))
        covering = "%sx%s+0+0" % (root["Width"], root["Height"])
        return any(line.startswith("     0x") and covering in line.split()
                   for line in xwininfo("-children").splitlines())

    def window_info(self, wid):
        """xwininfo's fields; its absolute position holds also inside a full-screen cover window."""
        text = subprocess.run(["xwininfo", "-id", wid], env=self.xvfb.env(), capture_output=True,
                              text=True, timeout=30).stdout
        return dict((k.strip(), v.strip()) for k, v in
                    (line.split(":", 1) for line in text.splitlines() if ":" in line))

    def screenshot(self):
        data = subprocess.run(["xwd", "-root", "-silent", "-display", self.xvfb.display],
                              capture_output=True, timeout=30).stdout
        return Screen(data)

    def picture_rgb(self, screen, x, y):
        """The colour of picture pixel (x, y): the top-left of its 2x2 block on the display."""
        return screen.rgb(self.origin[0] + 2 * x, self.origin[1] + 2 * y)

    def wait_until(self, what, check, timeout=30):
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

    def press(self, key, hold=0.08):
        """Holds a key long enough for several updates to see it, then lets it go."""
        self.xdotool("keydown", key)
        time.sleep(hold)
        self.xdotool("keyup", key)
        time.sleep(0.03)

    def point_at(self, x, y):
        """Puts the pointer over picture pixel (x, y)."""
        self.xdotool("mousemove", self.origin[0] + 2 * x + 1, self.origin[1] + 2 * y + 1)

    def click(self, button=1, hold=0.08):
        self.xdotool("mousedown", button)
        time.sleep(hold)
        self.xdotool("mouseup", button)

    def quit_with_escape(self):
        """ESC ends the program, with status 0."""
        self.press("Escape")
        status = self.wait_exit()
        assert status == 0, "ESC ended the program with %s: %s" % (status, self.error_text())

    def to_menu(self):
        """From the intro, SPACE to the menu with START GAME selected."""
        self.wait_until("the intro", lambda s: self.sees(s, 300, 5, INTRO_BLUE))
        self.press("space")
        self.wait_until("the menu", lambda s: self.sees(s, 300, 5, BLACK)
                        and self.any_in(s, 185, 160, 200, 167, LIGHT_RED, 24))

    def wait_exit(self, timeout=10):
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
    killed if still running at the end, its folder removed."""

    def __init__(self, args, xvfb, config=True, program=None, folder=None, env=None, command=(),
                 preexec=None, keep_folder=False):
        """command: the program's options; keep_folder: leave the folder for the caller to remove."""
        self.folder = folder or game_folder(args.build, config=config)
        self.keep_folder = keep_folder
        self.game = Game(program or args.program, self.folder, xvfb, env=env, args=command, preexec=preexec)

    def __enter__(self):
        try:
            self.game.wait_for_window()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self.game

    def __exit__(self, *exc):
        self.game.close()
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


INTRO_BLUE = (0, 48, 151)
CROSSHAIR = (100, 255, 100)
LIGHT_BLUE = (120, 120, 255)
GAME_BACKGROUND = (73, 73, 37)
BRIEFING_BACKDROP = (25, 25, 25)
LIGHT_RED = (255, 120, 120)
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


def clear_level_0(game, enemy):
    """From the menu with START GAME selected: starts the game, leaves level 0's briefing, walks
    right until the enemy is in view, shoots it, and returns the result screen showing 10 points."""
    game.press("Return")
    game.wait_until("level 0's briefing", lambda s: game.sees(s, 5, 120, BRIEFING_BACKDROP, 6)
                    and game.any_in(s, 90, 35, 230, 42, LIGHT_RED, 24))

    # Held past the briefing's last tick, SPACE makes one harmless jump.
    game.press("space")
    game.wait_until("play", lambda s: game.sees(s, 2, 100, GAME_BACKGROUND, 8)
                    or not game.sees(s, 5, 120, BRIEFING_BACKDROP, 6))

    # The crosshair stands under the pointer.
    game.point_at(200, 100)
    game.wait_until("the crosshair at (200, 100)", lambda s: all(
        game.sees(s, x, y, CROSSHAIR, 24) for x, y in ((200, 100), (202, 100), (198, 100), (200, 102), (200, 98))))

    # Walk right until the enemy, standing at the far end, comes into view.
    game.xdotool("keydown", "d")
    try:
        game.wait_until("the enemy in view", lambda s: find_picture(
            game, s, enemy, 215, 148, 300, 158) is not None, timeout=60)
    finally:
        game.xdotool("keyup", "d")
    # He stops when D is let go; find the enemy where it stands now.
    time.sleep(0.3)
    screen = game.screenshot()
    at = find_picture(game, screen, enemy, 170, 148, 319, 158)
    assert at is not None, "the enemy left the view after the player stopped"
    left, top = at
    hit_x, hit_y = left + 3, top + 3   # the enemy's hit point, 1 right of and 3 above its feet

    game.point_at(hit_x, hit_y)
    game.wait_until("the crosshair on the enemy", lambda s: game.sees(s, hit_x + 2, hit_y, CROSSHAIR, 24))
    game.click(1)

    return game.wait_until("level 0's result screen", lambda s: read_number(
        game, s, 70 + 8 * len("Total Score: "), 105, LIGHT_RED, 2) == 10)

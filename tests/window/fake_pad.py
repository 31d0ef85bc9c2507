# SPDX-License-Identifier: MIT
"""fake_pad.py: a gamepad faked at the joystick device for the window tests.

The game's folder gets a named pipe, js0, and its config.ini names it as the library's joystick
device ([joystick] joystick_device_0).  The game runs with the preload library
tests/libkrellwick_fake_pad.so, which answers the library's joystick ioctls on a named pipe; the
test writes the kernel's js_event records into the pipe as a pad would send them.  The layout is
the common Xbox-style one as the Linux kernel numbers it.
"""

import errno
import os
import struct
import time

from processes import PATIENCE, preload_env

JS_EVENT_BUTTON, JS_EVENT_AXIS, JS_EVENT_INIT = 0x01, 0x02, 0x80

SOUTH, EAST, WEST, NORTH, LEFT_BUMPER, RIGHT_BUMPER, BACK, START, GUIDE, LEFT_THUMB, RIGHT_THUMB = range(11)
LEFT_X, LEFT_Y, LEFT_TRIGGER, RIGHT_X, RIGHT_Y, RIGHT_TRIGGER, DPAD_X, DPAD_Y = range(8)
BUTTONS, AXES = 11, 8
FULL = 32767
TRIGGER_REST = -32767


class FakePad:
    """One pad for one game: make it before the game starts, connect it to the game once its window
    is open."""

    def __init__(self, build, folder):
        self.build = build
        self.path = os.path.join(folder, "js0")
        os.mkfifo(self.path)
        self.fd = None
        self.game = None
        self.start = time.monotonic()
        with open(os.path.join(folder, "config.ini"), "a") as config:
            config.write("\n[joystick]\njoystick_device_0 = %s\n" % self.path)

    def env(self, **extra):
        """The program's variables: the preload library, with extra."""
        return preload_env(self.build, "fake_pad", **extra)

    def connect(self, game, timeout=PATIENCE):
        """Opens the pipe for writing once game has it open for reading (until then the open fails
        with ENXIO), and sends the pad's state at rest as the kernel does on open."""
        self.game = game
        deadline = time.monotonic() + timeout
        while True:
            try:
                self.fd = os.open(self.path, os.O_WRONLY | os.O_NONBLOCK)
                break
            except OSError as failure:
                if failure.errno != errno.ENXIO or time.monotonic() > deadline:
                    raise AssertionError("the game did not open the pad's device: %s" % failure)
                time.sleep(0.05)
        os.set_blocking(self.fd, True)
        for n in range(BUTTONS):
            self.send(JS_EVENT_BUTTON | JS_EVENT_INIT, n, 0)
        for n in range(AXES):
            self.send(JS_EVENT_AXIS | JS_EVENT_INIT, n, TRIGGER_REST if n in (LEFT_TRIGGER, RIGHT_TRIGGER) else 0)

    def send(self, kind, number, value):
        stamp = int((time.monotonic() - self.start) * 1000) & 0xFFFFFFFF
        os.write(self.fd, struct.pack("=IhBB", stamp, value, kind, number))

    def button(self, n, down=True):
        self.send(JS_EVENT_BUTTON, n, 1 if down else 0)

    def axis(self, n, value):
        self.send(JS_EVENT_AXIS, n, max(-32767, min(32767, int(value))))

    def press(self, n):
        """Holds a button until the game has seen it, then lets it go and waits until the game has
        seen that too."""
        self.button(n, True)
        self.game.run_on("the game to see pad button %d held" % n)
        self.button(n, False)
        self.game.run_on("the game to see pad button %d let go" % n)

    def hold_until(self, n, what, check):
        """Holds a button down until a screenshot shows what, then lets it go and waits until the game
        has seen it let go; returns that screenshot."""
        return self._held_until(lambda down: self.button(n, down), what, check)

    def pull_until(self, trigger, what, check):
        """Pulls a trigger until a screenshot shows what, as hold_until holds a button."""
        return self._held_until(lambda down: self.axis(trigger, FULL if down else TRIGGER_REST), what, check)

    def _held_until(self, hold, what, check):
        hold(True)
        try:
            screen = self.game.wait_until(what, check)
        finally:
            hold(False)
        self.game.run_on("the game to see the pad let go")
        return screen

    def quit_with_back(self):
        """Back held ends the game with 0, as ESC does (that it must be held a second is the pad
        input's headless tests' to check)."""
        self.button(BACK, True)
        status = self.game.wait_exit()
        assert status == 0, "Back held ended the game with %s: %s" % (status, self.game.error_text())
        assert self.game.error_text() == "", "the game said: %s" % self.game.error_text()

    def close(self):
        """The pad goes away: the writing end closes."""
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None

    def replug(self):
        """A new device node where the old one was, as udev makes for a pad plugged in again."""
        self.close()
        os.unlink(self.path)
        os.mkfifo(self.path)


DEAD_ZONE, AIM_SPEED = 0.20, 640.0   # the designed [gamepad] dead_zone and aim_speed


def deflection_for(speed):
    """The stick's deflection, 0 to 1, that moves the pointer at speed picture pixels a second."""
    return DEAD_ZONE + (1 - DEAD_ZONE) * min(1.0, speed / AIM_SPEED) ** 0.5


def aim_at(game, pad, target):
    """Moves the crosshair with the right stick until it stands on target.  The game's clock is held:
    each step pushes the stick towards the target for the ticks that take it a little less than the
    way there, then lets go, and the crosshair is looked for over the whole picture while it stands."""
    with game.clock_held():
        for _ in range(40):
            screen = game.screenshot()
            at = game.crosshair_place(screen)
            assert at is not None, "the crosshair is not in one place: %s" % game.crosshairs(screen)
            dx, dy = target[0] - at[0], target[1] - at[1]
            if abs(dx) <= 1 and abs(dy) <= 1:
                return at
            distance = (dx * dx + dy * dy) ** 0.5
            speed = min(400.0, 4 * distance + 10)
            d = deflection_for(speed)
            pad.axis(RIGHT_X, d * FULL * dx / distance)
            pad.axis(RIGHT_Y, d * FULL * dy / distance)
            game.run_ticks(max(1, int(600 * distance / speed)))
            pad.axis(RIGHT_X, 0)
            pad.axis(RIGHT_Y, 0)
            game.frames_taken("the game to see the stick let go")
    raise AssertionError("the crosshair did not reach %s in 40 steps; it is at %s" % (target, at))

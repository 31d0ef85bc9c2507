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

    def press(self, n, hold=None):
        """Holds a button until the game has seen it (or for hold seconds), then lets it go and
        waits until the game has seen that too."""
        self.button(n, True)
        if hold is None:
            self.game.run_on("the game to see pad button %d held" % n)
        else:
            time.sleep(hold)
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
        """Back held ends the game with 0, as ESC does, and not before it has been held a second
        (the game sees it go down no sooner than it does, so a loaded machine only makes it later)."""
        pressed = time.monotonic()
        self.button(BACK, True)
        status = self.game.wait_exit()
        held = time.monotonic() - pressed
        assert status == 0, "Back held ended the game with %s: %s" % (status, self.game.error_text())
        assert held >= 1.0, "the game ended %.2f s after Back went down, before a second" % held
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


def find_crosshair(game, screen, near, reach=48):
    """The picture pixel the crosshair is centred on, looked for within reach of near; None if
    it is not there."""
    from harness import CROSSHAIR, PICTURE_H, PICTURE_W
    x0, y0 = near
    for y in range(max(0, y0 - reach), min(PICTURE_H, y0 + reach + 1)):
        for x in range(max(0, x0 - reach), min(PICTURE_W, x0 + reach + 1)):
            if game.sees(screen, x, y, CROSSHAIR, 24) and game.crosshair_at(screen, x, y):
                return x, y
    return None


def deflection_for(speed):
    """The stick's deflection, 0 to 1, that moves the pointer at speed picture pixels a second."""
    return DEAD_ZONE + (1 - DEAD_ZONE) * min(1.0, speed / AIM_SPEED) ** 0.5


def aim_at(game, pad, target, start=None, timeout=PATIENCE):
    """Moves the crosshair with the right stick until it stands on target, from about start (or
    wherever it is): each step pushes the stick towards the target for a little less than the way
    needs, then looks again, so a slow or late step only makes one more step."""
    deadline = time.monotonic() + timeout
    at = start
    while True:
        screen = game.screenshot()
        found = find_crosshair(game, screen, at) if at is not None else None
        if found is None:
            everywhere = game.crosshairs(screen)
            found = everywhere[0] if len(everywhere) == 1 else None
        assert found is not None, "the crosshair is not in one place"
        at = found
        dx, dy = target[0] - at[0], target[1] - at[1]
        if abs(dx) <= 1 and abs(dy) <= 1:
            return at
        assert time.monotonic() < deadline, "the crosshair did not reach %s; it is at %s" % (target, at)
        distance = (dx * dx + dy * dy) ** 0.5
        speed = min(400.0, 4 * distance + 10)
        d = deflection_for(speed)
        pad.axis(RIGHT_X, d * FULL * dx / distance)
        pad.axis(RIGHT_Y, d * FULL * dy / distance)
        time.sleep(0.6 * distance / speed)
        pad.axis(RIGHT_X, 0)
        pad.axis(RIGHT_Y, 0)
        at = (int(at[0] + 0.6 * dx), int(at[1] + 0.6 * dy))
        time.sleep(0.1)

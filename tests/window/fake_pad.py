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

JS_EVENT_BUTTON, JS_EVENT_AXIS, JS_EVENT_INIT = 0x01, 0x02, 0x80

SOUTH, EAST, WEST, NORTH, LEFT_BUMPER, RIGHT_BUMPER, BACK, START, GUIDE, LEFT_THUMB, RIGHT_THUMB = range(11)
LEFT_X, LEFT_Y, LEFT_TRIGGER, RIGHT_X, RIGHT_Y, RIGHT_TRIGGER, DPAD_X, DPAD_Y = range(8)
BUTTONS, AXES = 11, 8
FULL = 32767
TRIGGER_REST = -32767


class FakePad:
    """One pad for one game: make it before the game starts, connect once its window is open."""

    def __init__(self, build, folder):
        self.build = build
        self.path = os.path.join(folder, "js0")
        os.mkfifo(self.path)
        self.fd = None
        self.start = time.monotonic()
        with open(os.path.join(folder, "config.ini"), "a") as config:
            config.write("\n[joystick]\njoystick_device_0 = %s\n" % self.path)

    def env(self, extra=None):
        """The program's environment: the preload library, and the sanitizer runtime told not to
        insist on coming first."""
        env = {"LD_PRELOAD": os.path.join(self.build, "tests", "libkrellwick_fake_pad.so"),
               "ASAN_OPTIONS": ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"),
                                                      "verify_asan_link_order=0"]))}
        env.update(extra or {})
        return env

    def connect(self, timeout=30):
        """Opens the pipe for writing once the game has it open for reading (until then the open
        fails with ENXIO), and sends the pad's state at rest as the kernel does on open."""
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

    def press(self, n, hold=0.15):
        """A press long enough for several frames' ticks to see it, then the release."""
        self.button(n, True)
        time.sleep(hold)
        self.button(n, False)
        time.sleep(0.05)

    def pull(self, trigger, hold=0.15):
        self.axis(trigger, FULL)
        time.sleep(hold)
        self.axis(trigger, TRIGGER_REST)
        time.sleep(0.05)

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


def aim_at(game, pad, target, start=None, timeout=60):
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

# SPDX-License-Identifier: MIT
"""game_clock.py: the game's clocks as the test sets them, through the preload library
tests/libkrellwick_clock_jump.so (tests/clock_jump/clock_jump.cpp): moved forward, as a long pause
would, or held still, so that the game's ticks, which it counts from its monotonic clock, come only
as the test moves it on.

Held, the game still draws and takes its input at every pass of its loop, but its world stands:
what a test does then is done in ticks it counts, not in the seconds it happens to take."""

import contextlib
import os
import struct
import tempfile
import time

from processes import preload_env

NS_A_MS = 1000000


class GameClock:
    """The clock file one game reads: a jump and a held reading, in nanoseconds."""

    def __init__(self, build, held=False):
        """held: the monotonic clock held from before the game starts."""
        self.build = build
        self.file = tempfile.NamedTemporaryFile(prefix="krellwick-clock-")
        self.file.write(struct.pack("=qq", 0, 0))
        self.file.flush()
        self.jump_ns = 0
        self.held_ns = 0
        if held:
            self.hold()

    def env(self, **extra):
        """The program's variables: the preload library and its file, with extra."""
        return preload_env(self.build, "clock_jump", KRELLWICK_CLOCK_JUMP_FILE=self.file.name, **extra)

    def _write(self, at, value):
        os.pwrite(self.file.fileno(), struct.pack("=q", value), at)

    def jump(self, seconds):
        """Every clock of the game that much later from now on."""
        self.jump_ns += int(seconds * 1e9)
        self._write(0, self.jump_ns)

    def hold(self):
        """The monotonic clock stands where it is now."""
        assert not self.held_ns, "the clock is held already"
        self.held_ns = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        self._write(8, self.held_ns)

    def advance(self, ms):
        """The held clock moves on by ms milliseconds: the game has that many ticks more to run."""
        assert self.held_ns, "the clock is not held"
        self.held_ns += ms * NS_A_MS
        self._write(8, self.held_ns)

    def release(self):
        """The held clock runs on from where it stands, with no gap: the jump takes up the time it
        stood, and is written first, so that the game never reads the clock let go without it."""
        self.jump_ns += self.held_ns - time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        self._write(0, self.jump_ns)
        self.held_ns = 0
        self._write(8, 0)

    @contextlib.contextmanager
    def held(self):
        """with clock.held(): the monotonic clock stands, moved on only by advance()."""
        self.hold()
        try:
            yield self
        finally:
            self.release()

    def close(self):
        self.file.close()

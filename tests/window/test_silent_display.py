# SPDX-License-Identifier: MIT
"""test_silent_display.py: a display that takes the connection and never answers ends the game within a
few seconds, with status 1 and one line on standard error that names the display."""

import os
import shutil
import socket
import time

from harness import Ending, Game, forbid_core_dumps, game_folder, run, wait_ending

ANSWER_SECONDS = 5         # display_answer_seconds


class SilentDisplay:
    """A TCP socket on 127.0.0.1 that the kernel lets connect and nobody ever reads."""

    def __init__(self):
        self.socket = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        for number in range(170, 1000):
            try:
                self.socket.bind(("127.0.0.1", 6000 + number))
                break
            except OSError:
                continue
        else:
            raise RuntimeError("no free port for a silent display")
        self.socket.listen(8)
        self.display = "127.0.0.1:%d" % number

    def env(self):
        return dict(os.environ, DISPLAY=self.display)

    def close(self):
        self.socket.close()


def test(args):
    forbid_core_dumps()
    display = SilentDisplay()
    folder = game_folder(args.build)
    try:
        started = time.monotonic()
        game = Game(args.program, folder, display)
        ending = wait_ending(game.process, 60)
        took = time.monotonic() - started
        game.close()
        lines = game.error_text().splitlines()
        print("ended with %s after %.2f s: %s" % (ending, took, lines))
        assert ending == Ending("exited", 1), "a silent display ended the game with %s" % ending
        assert took < ANSWER_SECONDS + 5, "the game took %.1f s to give up on a silent display" % took
        assert len(lines) == 1 and display.display in lines[0] and "does not answer" in lines[0], \
            "the message was %r" % lines
    finally:
        display.close()
        shutil.rmtree(folder, ignore_errors=True)


run(test)

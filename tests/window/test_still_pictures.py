# SPDX-License-Identifier: MIT
"""test_still_pictures.py: a picture that does not change reaches the X server not at all: level 0's
briefing, its result screen and a paused replay draw nothing for a second, by the server's own count of
what is drawn on it; the next change shows; and the window, uncovered or mapped again, is painted again
without a frame of the game's."""

import ctypes
import os
import shutil
import subprocess

from harness import PATIENCE, GAME_BACKGROUND, clear_level_0, enemy_picture, game_folder, run, running_game
from x_server import Xvfb, x_connection

RECORDING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "recordings", "levels_0_to_2.rec")


def drawn_in_a_second(args, game):
    """What the X server draws on its screen in the next second, by its DAMAGE extension: the
    bursts of drawing, each a frame."""
    counted = subprocess.run([os.path.join(args.build, "count_frames"), "1", "640", "480"],
                             env=game.xvfb.env(), capture_output=True, text=True, timeout=PATIENCE, check=True)
    figures = dict(zip(*[iter(counted.stdout.split())] * 2))
    return int(figures["updates"])


def still_for_a_second(args, game, what):
    # The program has seen the last key let go, and any frame of it is drawn.
    game.run_on()
    game.run_on()
    updates = drawn_in_a_second(args, game)
    print("%s: %d updates in a second" % (what, updates))
    assert updates == 0, "%s sent %d pictures in a second" % (what, updates)


def painted_again(game, what):
    """Another program's window laid over the game's top left corner and taken away, and the game's
    window unmapped and mapped again: without a compositor the X server keeps none of what was
    covered, and the same picture comes back, though the game draws no frame."""
    before = game.screenshot().pixels
    with x_connection(game.xvfb.display) as (x11, connection):
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XCreateSimpleWindow.restype = ctypes.c_ulong
        x11.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        for call in (x11.XMapWindow, x11.XDestroyWindow):
            call.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        cover = x11.XCreateSimpleWindow(connection, x11.XDefaultRootWindow(connection), game.origin[0] + 20,
                                        game.origin[1] + 20, 200, 150, 0, 0, 0xffffff)
        x11.XMapWindow(connection, cover)
        x11.XSync(connection, 0)
        game.wait_until("another window over %s" % what, lambda s: s.pixels != before)
        x11.XDestroyWindow(connection, cover)
        x11.XSync(connection, 0)
    # Painted at once: after a few passes of the game's loop, counted by its own sleeps.
    game.run_on()
    assert game.screenshot().pixels == before, "%s uncovered was not painted again" % what
    window = game.top_window()
    game.xdotool("windowunmap", "--sync", window)
    game.wait_until("%s unmapped" % what, lambda s: s.pixels != before)
    game.xdotool("windowmap", "--sync", window)
    game.run_on()
    assert game.screenshot().pixels == before, "%s mapped again was not painted again" % what


def test(args):
    with running_game(args, None) as game:
        game.to_menu()
        game.hold_until("Return", "level 0's briefing", game.shows_briefing)
        still_for_a_second(args, game, "level 0's briefing")
        painted_again(game, "level 0's briefing")
        # The next change shows: SPACE ends the briefing.
        game.hold_until("space", "play", game.shows_play)

    with running_game(args, None, clock=True) as game:
        clear_level_0(game, enemy_picture())
        still_for_a_second(args, game, "level 0's result screen")

    folder = game_folder(args.build)
    shutil.copy(RECORDING, os.path.join(folder, "run.rec"))
    xvfb = Xvfb()
    try:
        with running_game(args, xvfb, folder=folder, options=["--replay", "run.rec"]) as game:
            game.wait_until("the replay's play", lambda s: game.sees(s, 2, 100, GAME_BACKGROUND, 8))
            game.tap("space")
            still_for_a_second(args, game, "a paused replay")
            painted_again(game, "a paused replay")
            paused = game.screenshot().pixels
            game.tap("Right")
            game.wait_until("the replay 10 s on", lambda s: s.pixels != paused)
    finally:
        xvfb.close()


run(test)

# SPDX-License-Identifier: MIT
"""test_desktop.py: the window as the desktop sees it: title, class, process and machine, and the
game's own icon, both as the pixmap hint and as _NET_WM_ICON, which taskbars read; the close button
ends the game with 0 on the intro and in play, as ESC does; with no window manager the window takes
the keyboard itself."""

import os
import socket
import subprocess

from harness import run, running_game
from pictures import art_picture
from processes import PATIENCE
from x_server import Xvfb, window_icon

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")


def xprop(game, window, *names):
    return subprocess.run(["xprop", "-display", game.xvfb.display, "-id", window] + list(names),
                          capture_output=True, text=True, timeout=PATIENCE).stdout


def check_identity(game):
    window = game.top_window()
    text = xprop(game, window, "WM_CLASS", "WM_NAME", "WM_PROTOCOLS")
    assert 'WM_CLASS(STRING) = "krellwick", "Krellwick"' in text, text
    assert 'WM_NAME(STRING) = "Krellwick"' in text, text
    assert "WM_DELETE_WINDOW" in text, text
    # Desktops match the window to its process by these two.
    text = xprop(game, window, "_NET_WM_PID", "WM_CLIENT_MACHINE")
    assert "_NET_WM_PID(CARDINAL) = %d\n" % game.process.pid in text, text
    assert 'WM_CLIENT_MACHINE(STRING) = "%s"' % socket.gethostname() in text, text
    # Taskbars match the window to the desktop entry by its class.
    entry = dict(line.split("=", 1) for line in open(os.path.join(SOURCE, "data", "krellwick.desktop"))
                 .read().splitlines() if "=" in line)
    assert entry.get("StartupWMClass") == "Krellwick", entry

    icon = window_icon(game.xvfb.display, int(window))
    assert icon, "the window offers no icon"
    drawn = art_picture("icon/krellwick_48.px")
    assert (len(icon[0]), len(icon)) == (len(drawn[0]), len(drawn)), \
        "the icon is %dx%d, the game's drawing %dx%d" % (len(icon[0]), len(icon), len(drawn[0]), len(drawn))
    wrong = [(x, y) for y, row in enumerate(drawn) for x, colour in enumerate(row)
             if (colour is None) != (icon[y][x] is None)
             or (colour and any(abs(a - b) > 8 for a, b in zip(colour, icon[y][x])))]
    assert not wrong, "the icon is not the game's: %d of its pixels differ, first at %s" % (len(wrong), wrong[0])

    # _NET_WM_ICON: width, height, then ARGB row by row, the same drawing exactly, its mask as alpha 0.
    text = xprop(game, window, "-notype", "-f", "_NET_WM_ICON", "32c", " = $0+\n", "_NET_WM_ICON")
    assert text.startswith("_NET_WM_ICON = "), "the window has no _NET_WM_ICON: " + text
    values = [int(v) for v in text.split("=", 1)[1].split(",")]
    width, height, argb = values[0], values[1], values[2:]
    assert (width, height, len(argb)) == (len(drawn[0]), len(drawn), len(drawn[0]) * len(drawn)), \
        "_NET_WM_ICON is %dx%d with %d pixels" % (width, height, len(argb))
    wanted = [0 if colour is None else 0xFF000000 | colour[0] << 16 | colour[1] << 8 | colour[2]
              for row in drawn for colour in row]
    wrong = [(i % width, i // width) for i, (a, b) in enumerate(zip(argb, wanted)) if a != b]
    assert not wrong, "_NET_WM_ICON is not the game's icon: %d pixels differ, first at %s" % (len(wrong), wrong[0])


def close_on_intro(game):
    game.wait_until("the intro", game.shows_intro)
    check_identity(game)
    game.request_close()


def close_in_play(game):
    game.to_play()
    # Walking as the close request comes: the loop still ends at its next pass.
    game.xdotool("keydown", "d")
    try:
        game.request_close()
        status = game.wait_exit()
    finally:
        game.xdotool("keyup", "d")
    return status


def keys_without_window_manager(args):
    """On an X server with no window manager the keyboard follows the pointer, and the pointer is
    beside the window: the window has taken the keyboard, so SPACE leaves the intro."""
    xvfb = Xvfb()
    try:
        subprocess.run(["xdotool", "mousemove", str(xvfb.size[0] - 10), str(xvfb.size[1] - 10)],
                       env=xvfb.env(), check=True, timeout=PATIENCE)
        # Not found by the harness, which would give it the keyboard; with no window manager to
        # place it, the window is at the screen's top-left.
        with running_game(args, xvfb, wait=False) as game:
            game.wait_until("the intro", game.shows_intro)
            game.hold_until("space", "the menu", game.shows_menu)
            game.quit_with_escape()
    finally:
        xvfb.close()
    print("no window manager, the pointer beside the window: SPACE reached the game")


def test(args):
    keys_without_window_manager(args)
    xvfb = Xvfb()
    try:
        for name, options, steps in (("on the intro", (), close_on_intro),
                                     ("in play, at scale 3", ("--scale", "3"), close_in_play)):
            scale = 3 if options else 2
            with running_game(args, xvfb, options=options, scale=scale) as game:
                steps(game)
                status = game.wait_exit()
                assert status == 0, "%s: the close button ended the game with %s: %s" % (
                    name, status, game.error_text())
                assert game.error_text() == "", "%s: the game wrote %r" % (name, game.error_text())
            print("closed %s: status 0" % name)
    finally:
        xvfb.close()


run(test)

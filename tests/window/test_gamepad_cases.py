# SPDX-License-Identifier: MIT
"""test_gamepad_cases.py: a faked pad's sticks drifting from the start do nothing until its first
press; a pad that goes away in the middle of play lets go of everything, is named in one line, and
the keyboard and mouse play on, until a pad plugged in again is taken up; Back held for a moment
does nothing, held on it ends the game with 0, never before a second."""

import time

from fake_pad import (BACK, FULL, GUIDE, LEFT_X, LEFT_Y, NORTH, RIGHT_X, SOUTH, FakePad,
                      find_crosshair)
from harness import (BLACK, BRIEFING_BACKDROP, GAME_BACKGROUND, INTRO_BLUE, LIGHT_RED, Xvfb,
                     game_folder, run, running_game)

READOUT = (5, 25, 100, 42)    # F1's camera cell and offset, which change while he walks
READOUT_GREEN = (120, 255, 120)
JUMP_SECONDS = 2.0   # a jump lasts 1.7 s


def readout(game, screen):
    x1, y1, x2, y2 = READOUT
    return frozenset((x, y) for y in range(y1, y2 + 1) for x in range(x1, x2 + 1)
                     if game.sees(screen, x, y, READOUT_GREEN, 24))


def walking(game, seconds=1.0):
    """Whether the camera moves within seconds, by F1's readout (F1 held by the keyboard)."""
    game.xdotool("keydown", "F1")
    try:
        first = readout(game, game.wait_until("F1's readout", lambda s: readout(game, s)))
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if readout(game, game.screenshot()) != first:
                return True
            time.sleep(0.1)
        return False
    finally:
        game.xdotool("keyup", "F1")


def into_play_by_keyboard(game):
    game.to_menu()
    game.menu_to_play()


def crosshair_stays(game, at, seconds=1.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if find_crosshair(game, game.screenshot(), at, reach=0) is None:
            return False
        time.sleep(0.1)
    return True


def check_drift_before_first_press(args, xvfb):
    folder = game_folder(args.build)
    pad = FakePad(args.build, folder)
    with running_game(args, xvfb, folder=folder, env=pad.env()) as game:
        pad.connect()
        # Both sticks pushed hard from the start, as a badly worn pad may rest.
        pad.axis(LEFT_X, FULL)
        pad.axis(LEFT_Y, FULL)
        pad.axis(RIGHT_X, FULL)
        game.to_menu()
        time.sleep(1.0)
        assert game.any_in(game.screenshot(), 185, 160, 200, 167, LIGHT_RED, 24), \
            "a drifting stick moved the menu selection before any press"
        game.menu_to_play()
        time.sleep(JUMP_SECONDS)   # the briefing's SPACE jumps, which moves the camera
        game.point_at(100, 100)
        game.wait_for_crosshair(100, 100)
        assert crosshair_stays(game, (100, 100)), "a drifting stick moved the crosshair before any press"
        assert not walking(game), "a drifting stick walked the player before any press"

        # The first press, of a button that does nothing itself, wakes the pad: now it walks and aims.
        pad.press(GUIDE)
        game.wait_until("the crosshair pushed right", lambda s: find_crosshair(game, s, (100, 100), reach=0) is None)
        assert walking(game), "the woken pad's stick did not walk the player"
        game.quit_with_escape()


def check_pad_gone_in_play(args, xvfb):
    folder = game_folder(args.build)
    pad = FakePad(args.build, folder)
    with running_game(args, xvfb, folder=folder, env=pad.env()) as game:
        pad.connect()
        game.wait_until("the intro", lambda s: game.sees(s, 300, 5, INTRO_BLUE))
        pad.press(SOUTH)
        game.wait_until("the menu", lambda s: game.sees(s, 300, 5, BLACK))
        pad.press(SOUTH)
        game.wait_until("level 0's briefing", lambda s: game.sees(s, 5, 120, BRIEFING_BACKDROP, 6))
        pad.press(SOUTH)
        game.wait_until("play", lambda s: game.sees(s, 2, 100, GAME_BACKGROUND, 8)
                        or not game.sees(s, 5, 120, BRIEFING_BACKDROP, 6))
        time.sleep(JUMP_SECONDS)   # the briefing's press jumps
        game.point_at(200, 60)
        game.wait_for_crosshair(200, 60)
        # Walking right, and the aim stick pushed a little, when the pad goes.
        pad.axis(LEFT_X, FULL)
        pad.axis(RIGHT_X, FULL * 0.3)
        assert walking(game), "the pad's stick did not walk the player"
        pad.close()
        game.wait_until("the line naming the pad", lambda s: "stopped answering" in game.error_text(), timeout=10)
        lines = game.error_text().splitlines()
        assert lines == ["krellwick: the gamepad at %s stopped answering; the keyboard and the mouse play on"
                         % pad.path], "the game said: %s" % game.error_text()

        # Nothing it held stays held: he stands, the crosshair rests; the mouse and keyboard play on.
        assert not walking(game), "the player walked on after the pad went"
        at = find_crosshair(game, game.screenshot(), (200, 60))
        assert at is not None and at[0] > 200, "the aim stick did not move the crosshair: it is at %s" % (at,)
        assert crosshair_stays(game, at), "the crosshair moved on after the pad went"
        game.point_at(100, 100)
        game.wait_for_crosshair(100, 100)
        game.xdotool("keydown", "d")
        try:
            assert walking(game), "D did not walk the player after the pad went"
        finally:
            game.xdotool("keyup", "d")

        # A pad plugged in again is taken up, asleep until its first press.
        pad.replug()
        pad.connect()
        pad.axis(RIGHT_X, FULL)
        assert crosshair_stays(game, (100, 100)), "the new pad moved the crosshair before any press"
        pad.press(GUIDE)
        game.wait_until("the new pad's crosshair", lambda s: find_crosshair(game, s, (100, 100), reach=0) is None)
        game.quit_with_escape()


def check_back_held(args, xvfb):
    folder = game_folder(args.build)
    pad = FakePad(args.build, folder)
    with running_game(args, xvfb, folder=folder, env=pad.env()) as game:
        pad.connect()
        game.wait_until("the intro", lambda s: game.sees(s, 300, 5, INTRO_BLUE))
        pad.press(NORTH)
        # A stray press of Back, far shorter than a second, ends nothing.
        pad.press(BACK, hold=0.2)
        time.sleep(2.0)
        assert game.process.poll() is None, "a short press of Back ended the game"
        game.wait_until("the intro still", lambda s: game.sees(s, 300, 5, INTRO_BLUE))

        # Held on, it ends the game as ESC does, and not before it has been held a second.
        pressed = time.monotonic()
        pad.button(BACK, True)
        status = game.wait_exit(timeout=20)
        held = time.monotonic() - pressed
        assert status == 0, "Back held ended the game with %s: %s" % (status, game.error_text())
        assert held >= 1.0, "the game ended %.2f s after Back went down, before a second" % held
        assert game.error_text() == "", "the game said: %s" % game.error_text()


def test(args):
    xvfb = Xvfb()
    try:
        check_drift_before_first_press(args, xvfb)
        print("a drifting pad does nothing until its first press: good")
        check_pad_gone_in_play(args, xvfb)
        print("a pad gone in play: let go of, named, the keyboard and mouse on, a new one taken up: good")
        check_back_held(args, xvfb)
        print("Back: a moment does nothing, held it ends the game: good")
    finally:
        xvfb.close()


run(test)

# SPDX-License-Identifier: MIT
"""test_gamepad_cases.py: a faked pad's sticks drifting from the start do nothing until its first
press; a pad that goes away in the middle of play lets go of everything, is named in one line, and
the keyboard and mouse play on, until a pad plugged in again is taken up; Back held for a moment
does nothing, held on it ends the game with 0, never before a second."""

import time

from fake_pad import (BACK, FULL, GUIDE, LEFT_X, LEFT_Y, NORTH, RIGHT_X, SOUTH, FakePad,
                      find_crosshair)
from harness import game_folder, run, running_game
from x_server import Xvfb

# A jump lasts 1.7 s of ticks, which come from the clock: over in 2 s however loaded the machine.
JUMP_SECONDS = 2.0


def crosshair_stays(game, at):
    """Whether the crosshair stays at at while the game runs on."""
    return game.stays(lambda s: find_crosshair(game, s, at, reach=0) is not None) and \
        find_crosshair(game, game.screenshot(), at, reach=0) is not None


def check_drift_before_first_press(args, xvfb):
    folder = game_folder(args.build)
    pad = FakePad(args.build, folder)
    with running_game(args, xvfb, folder=folder, env=pad.env()) as game:
        pad.connect(game)
        # Both sticks pushed hard from the start, as a badly worn pad may rest.
        pad.axis(LEFT_X, FULL)
        pad.axis(LEFT_Y, FULL)
        pad.axis(RIGHT_X, FULL)
        game.to_menu()
        assert game.stays(lambda s: game.row_selected(s, 160)) and game.row_selected(game.screenshot(), 160), \
            "a drifting stick moved the menu selection before any press"
        game.menu_to_play()
        time.sleep(JUMP_SECONDS)   # the briefing's SPACE jumps, which moves the camera
        game.point_at(100, 100)
        game.wait_for_crosshair(100, 100)
        assert crosshair_stays(game, (100, 100)), "a drifting stick moved the crosshair before any press"
        assert game.stands(), "a drifting stick walked the player before any press"

        # The first press, of a button that does nothing itself, wakes the pad: now it walks and aims.
        pad.press(GUIDE)
        game.wait_until("the crosshair pushed right", lambda s: find_crosshair(game, s, (100, 100), reach=0) is None)
        game.walks("the woken pad's stick to walk the player")
        game.quit_with_escape()


def check_pad_gone_in_play(args, xvfb):
    folder = game_folder(args.build)
    pad = FakePad(args.build, folder)
    with running_game(args, xvfb, folder=folder, env=pad.env()) as game:
        pad.connect(game)
        game.wait_until("the intro", game.shows_intro)
        pad.hold_until(SOUTH, "the menu", game.shows_menu)
        pad.hold_until(SOUTH, "level 0's briefing", game.shows_briefing)
        pad.hold_until(SOUTH, "play", game.shows_play)
        time.sleep(JUMP_SECONDS)   # the briefing's press jumps
        game.point_at(200, 60)
        game.wait_for_crosshair(200, 60)
        # Walking right, and the aim stick pushed a little, when the pad goes.
        pad.axis(LEFT_X, FULL)
        pad.axis(RIGHT_X, FULL * 0.3)
        game.walks("the pad's stick to walk the player")
        pad.close()
        game.wait_until("the line naming the pad", lambda s: "stopped answering" in game.error_text())
        lines = game.error_text().splitlines()
        assert lines == ["krellwick: the gamepad at %s stopped answering; the keyboard and the mouse play on"
                         % pad.path], "the game said: %s" % game.error_text()

        # Nothing it held stays held: he stands, the crosshair rests; the mouse and keyboard play on.
        assert game.stands(), "the player walked on after the pad went"
        at = find_crosshair(game, game.screenshot(), (200, 60))
        assert at is not None and at[0] > 200, "the aim stick did not move the crosshair: it is at %s" % (at,)
        assert crosshair_stays(game, at), "the crosshair moved on after the pad went"
        game.point_at(100, 100)
        game.wait_for_crosshair(100, 100)
        game.xdotool("keydown", "d")
        try:
            game.walks("D to walk the player after the pad went")
        finally:
            game.xdotool("keyup", "d")

        # A pad plugged in again is taken up, asleep until its first press.
        pad.replug()
        pad.connect(game)
        pad.axis(RIGHT_X, FULL)
        assert crosshair_stays(game, (100, 100)), "the new pad moved the crosshair before any press"
        pad.press(GUIDE)
        game.wait_until("the new pad's crosshair", lambda s: find_crosshair(game, s, (100, 100), reach=0) is None)
        game.quit_with_escape()


def check_back_held(args, xvfb):
    folder = game_folder(args.build)
    pad = FakePad(args.build, folder)
    with running_game(args, xvfb, folder=folder, env=pad.env()) as game:
        pad.connect(game)
        game.wait_until("the intro", game.shows_intro)
        pad.press(NORTH)
        # A stray press of Back, far shorter than a second, ends nothing: the game has seen it
        # come and go and run on, and plays on.
        pad.press(BACK, hold=0.2)
        assert game.process.poll() is None, "a short press of Back ended the game"
        game.wait_until("the intro still", game.shows_intro)

        pad.quit_with_back()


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

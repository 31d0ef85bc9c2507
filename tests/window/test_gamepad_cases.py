# SPDX-License-Identifier: MIT
"""test_gamepad_cases.py: a faked pad's sticks drifting from the start do nothing until its first
press; a pad that goes away in the middle of play lets go of everything, is named in one line, and
the keyboard and mouse play on, until a pad plugged in again is taken up, asleep until its first
press.  (Back held, short and long, is the pad input's headless tests' and test_gamepad_play's.)"""

import concurrent.futures

from fake_pad import FULL, GUIDE, LEFT_X, LEFT_Y, RIGHT_X, SOUTH, FakePad
from harness import failure_text, game_folder, report, run, running_game
from x_server import Xvfb


def crosshair_stays(game, at):
    """Whether the crosshair stays at at while the game runs on."""
    return game.stays(lambda s: game.crosshair_at(s, *at)) and game.crosshair_at(game.screenshot(), *at)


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
        game.point_until_followed(100, 100)
        assert crosshair_stays(game, (100, 100)), "a drifting stick moved the crosshair before any press"
        # By the camera's x, which the briefing's jump leaves as it is.
        assert game.stands(), "a drifting stick walked the player before any press"

        # The first press, of a button that does nothing itself, wakes the pad: now it walks and aims.
        game.walks("the woken pad's stick to walk the player", lambda: pad.press(GUIDE))
        game.wait_until("the crosshair pushed right", lambda s: not game.crosshair_at(s, 100, 100))
        game.quit_with_escape()


def check_pad_gone_in_play(args, xvfb):
    folder = game_folder(args.build)
    pad = FakePad(args.build, folder)
    with running_game(args, xvfb, folder=folder, env=pad.env(), clock=True) as game:
        pad.connect(game)
        game.wait_until("the intro", game.shows_intro)
        pad.hold_until(SOUTH, "the menu", game.shows_menu)
        pad.hold_until(SOUTH, "level 0's briefing", game.shows_briefing)
        pad.hold_until(SOUTH, "play", game.shows_play)
        game.point_until_followed(200, 60)
        with game.clock_held():
            # Walking right, and the aim stick pushed a little, for 0.3 s of ticks when the pad goes:
            # the crosshair moves 3 pixels, the camera more.
            standing = game.held_camera_x()
            pad.axis(LEFT_X, FULL)
            pad.axis(RIGHT_X, FULL * 0.3)
            game.run_ticks(300)
            assert game.held_camera_x() != standing, "the pad's stick did not walk the player"
            pad.close()
            for _ in range(100):
                if "stopped answering" in game.error_text():
                    break
                game.run_ticks(10)
            lines = game.error_text().splitlines()
            assert lines == ["krellwick: the gamepad at %s stopped answering; the keyboard and the mouse play on"
                             % pad.path], "the game said: %s" % game.error_text()

            # Nothing it held stays held: over a second of ticks he stands, the crosshair rests.
            walked_to = game.held_camera_x()
            at = game.crosshair_place(game.screenshot())
            assert at is not None and at[0] > 200, "the aim stick did not move the crosshair: it is at %s" % (at,)
            game.run_ticks(1000)
            assert game.held_camera_x() == walked_to, "the player walked on after the pad went"
            assert game.crosshair_place(game.screenshot()) == at, "the crosshair moved on after the pad went"

        # The mouse and keyboard play on.
        game.point_until_followed(100, 100)
        game.walks("A to walk the player after the pad went", "a")

        # A pad plugged in again is taken up, asleep until its first press.
        pad.replug()
        pad.connect(game)
        pad.axis(RIGHT_X, FULL)
        assert crosshair_stays(game, (100, 100)), "the new pad moved the crosshair before any press"
        pad.press(GUIDE)
        game.wait_until("the new pad's crosshair", lambda s: not game.crosshair_at(s, 100, 100))
        game.quit_with_escape()


@failure_text
def on_its_server(check, args):
    with Xvfb() as xvfb:
        check(args, xvfb)


def test(args):
    # The two side by side, each on its server.
    checks = [("a drifting pad does nothing until its first press", check_drift_before_first_press),
              ("a pad gone in play: let go of, named, the keyboard and mouse on, a new one taken up",
               check_pad_gone_in_play)]
    with concurrent.futures.ThreadPoolExecutor(len(checks)) as pool:
        problems = [pool.submit(on_its_server, check, args) for _, check in checks]
        report([(what, problem.result()) for (what, _), problem in zip(checks, problems)], width=84)


run(test)

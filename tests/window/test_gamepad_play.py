# SPDX-License-Identifier: MIT
"""test_gamepad_play.py: a faked pad alone plays level 0 from the intro on: the south button leaves
the intro, takes START GAME and ends the briefing; the left stick walks, the south button jumps, the
right stick aims, the bumpers and triggers fire both pistols, the west button with a trigger reloads,
Start goes on to level 1, and Back held ends the game with 0.  The run, recorded, replays without
the pad to its end with 0: the pad's input is in the tick's command."""

import os
import shutil
import time

from fake_pad import (BACK, FULL, LEFT_BUMPER, LEFT_TRIGGER, LEFT_X, RIGHT_BUMPER, RIGHT_TRIGGER, SOUTH,
                      START, WEST, FakePad, aim_at)
from harness import (BLACK, BRIEFING_BACKDROP, GAME_BACKGROUND, INTRO_BLUE, LIGHT_RED, Xvfb,
                     enemy_picture, find_picture, game_folder, load_picture, read_number, run,
                     running_game)

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")


def rounds(game, screen, round_picture, side):
    """The rounds the HUD shows beside one pistol: round n stands at x 10 + 3n on the left, at
    307 - 3n on the right, so the count is the farthest one drawn."""
    def drawn(n):
        x = 10 + 3 * n if side == "left" else 307 - 3 * n
        return find_picture(game, screen, round_picture, x, 221, x, 221) is not None
    return max((n for n in range(1, 21) if drawn(n)), default=0)


def wait_rounds(game, round_picture, side, count, what):
    try:
        game.wait_until("%s: %d rounds on the %s" % (what, count, side),
                        lambda s: rounds(game, s, round_picture, side) == count, timeout=10)
    except AssertionError as failure:
        raise AssertionError("%s; it shows %d" % (failure, rounds(game, game.screenshot(), round_picture, side)))


def play_level_0(game, pad, enemy, round_picture):
    game.wait_until("the intro", lambda s: game.sees(s, 300, 5, INTRO_BLUE))
    pad.press(SOUTH)
    game.wait_until("the menu", lambda s: game.sees(s, 300, 5, BLACK)
                    and game.any_in(s, 185, 160, 200, 167, LIGHT_RED, 24))
    pad.press(SOUTH)
    game.wait_until("level 0's briefing", lambda s: game.sees(s, 5, 120, BRIEFING_BACKDROP, 6))
    pad.press(SOUTH)
    game.wait_until("play", lambda s: game.sees(s, 2, 100, GAME_BACKGROUND, 8)
                    or not game.sees(s, 5, 120, BRIEFING_BACKDROP, 6))
    screen = game.wait_until("12 rounds on each side", lambda s: rounds(game, s, round_picture, "left") == 12
                             and rounds(game, s, round_picture, "right") == 12)

    # The left stick walks him right until the enemy at the far end is in view.
    pad.axis(LEFT_X, FULL)
    try:
        game.wait_until("the enemy in view", lambda s: find_picture(
            game, s, enemy, 215, 148, 300, 158) is not None, timeout=60)
    finally:
        pad.axis(LEFT_X, 0)
    time.sleep(0.3)
    left, top = find_picture(game, game.screenshot(), enemy, 170, 148, 319, 158)

    # A jump: the camera rises with him, so the standing enemy is drawn lower, then back.
    pad.press(SOUTH)
    game.wait_until("the jump", lambda s: find_picture(game, s, enemy, left - 1, top + 10, left + 1, top + 60)
                    is not None, timeout=10)
    game.wait_until("the landing", lambda s: find_picture(game, s, enemy, left - 1, top, left + 1, top)
                    is not None, timeout=10)

    # Both pistols into the sky: the left bumper, the right trigger; then the left one once more.
    at = aim_at(game, pad, (200, 60))
    pad.press(LEFT_BUMPER)
    wait_rounds(game, round_picture, "left", 11, "the left bumper fired")
    pad.pull(RIGHT_TRIGGER)
    wait_rounds(game, round_picture, "right", 11, "the right trigger fired")
    pad.press(LEFT_BUMPER)
    wait_rounds(game, round_picture, "left", 10, "the left bumper fired again")

    # West held with the left trigger reloads the left pistol: 13 rounds, however the pull fired.
    pad.button(WEST, True)
    time.sleep(0.1)
    pad.pull(LEFT_TRIGGER)
    pad.button(WEST, False)
    wait_rounds(game, round_picture, "left", 13, "west with the left trigger reloaded")

    # The stick brings the crosshair onto the enemy's hit point; the right bumper kills it.
    aim_at(game, pad, (left + 3, top + 3), at)
    pad.press(RIGHT_BUMPER)
    game.wait_until("level 0's result screen", lambda s: read_number(
        game, s, 70 + 8 * len("Total Score: "), 105, LIGHT_RED, 2) == 10)

    pad.press(START)
    game.wait_until("level 1's briefing", lambda s: game.sees(s, 5, 120, BRIEFING_BACKDROP, 6)
                    and game.any_in(s, 60, 35, 260, 42, LIGHT_RED, 24))

    # Back held ends the game, as ESC does.
    pressed = time.monotonic()
    pad.button(BACK, True)
    status = game.wait_exit(timeout=20)
    held = time.monotonic() - pressed
    assert status == 0, "Back ended the game with %s: %s" % (status, game.error_text())
    assert held >= 1.0, "the game ended %.2f s after Back went down, before a second" % held
    assert game.error_text() == "", "the game said: %s" % game.error_text()


def test(args):
    enemy = enemy_picture()
    round_picture = load_picture(os.path.join(ASSETS, "images", "01_round.px"), os.path.join(ASSETS, "palette.txt"))
    xvfb = Xvfb()
    folder = game_folder(args.build)
    try:
        pad = FakePad(args.build, folder)
        with running_game(args, xvfb, folder=folder, keep_folder=True, env=pad.env(),
                          options=["--record", "run.rec"]) as game:
            pad.connect()
            play_level_0(game, pad, enemy, round_picture)
        pad.close()

        # Without the pad, or its library, the recording plays the same game to its end.
        with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--replay", "run.rec"]) as game:
            status = game.wait_exit(timeout=180)
            assert status == 0, "the replay ended with %s: %s" % (status, game.error_text())
            assert game.error_text() == "", "the replay said: %s" % game.error_text()
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        xvfb.close()


run(test)

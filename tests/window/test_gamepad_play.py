# SPDX-License-Identifier: MIT
"""test_gamepad_play.py: a faked pad alone plays level 0 from the intro on: the south button leaves
the intro, takes START GAME and ends the briefing; the left stick walks, the south button jumps, the
right stick aims, the bumpers and triggers fire both pistols, the west button with a trigger reloads,
Start goes on to level 1, and Back held ends the game with 0.  The run, recorded, passes --verify
without the pad, with the score it played: the pad's input is in the tick's command."""

from fake_pad import (FULL, LEFT_BUMPER, LEFT_TRIGGER, LEFT_X, RIGHT_BUMPER, RIGHT_TRIGGER, SOUTH, START, WEST,
                      FakePad, aim_at)
from harness import enemy_in_view_at_rest, enemy_picture, fresh_folder, level_0_result, run, running_game
from pictures import art_picture, find_picture
from processes import run_to_end
from x_server import Xvfb, no_display_env

def rounds(game, screen, round_picture, side):
    """The rounds the HUD shows beside one pistol: round n stands at x 10 + 3n on the left, at
    307 - 3n on the right, so the count is the farthest one drawn."""
    def drawn(n):
        x = 10 + 3 * n if side == "left" else 307 - 3 * n
        return find_picture(game, screen, round_picture, x, 221, x, 221) is not None
    return max((n for n in range(1, 21) if drawn(n)), default=0)


def showing_rounds(game, round_picture, side, count):
    """A check of a screenshot: count rounds beside one pistol."""
    return lambda s: rounds(game, s, round_picture, side) == count


def until_rounds(game, hold, round_picture, side, count, what):
    """hold(what, check) until the HUD shows count rounds on side; says what it shows if it never does."""
    try:
        hold("%s: %d rounds on the %s" % (what, count, side), showing_rounds(game, round_picture, side, count))
    except AssertionError as failure:
        raise AssertionError("%s; it shows %d" % (failure, rounds(game, game.screenshot(), round_picture, side)))


def play_level_0(game, pad, enemy, round_picture):
    game.wait_until("the intro", game.shows_intro)
    pad.hold_until(SOUTH, "the menu", game.shows_menu)
    pad.hold_until(SOUTH, "level 0's briefing", game.shows_briefing)
    pad.hold_until(SOUTH, "play", game.shows_play)
    game.wait_until("12 rounds on each side", lambda s: rounds(game, s, round_picture, "left") == 12
                    and rounds(game, s, round_picture, "right") == 12)

    # The left stick walks him right until the enemy at the far end is in view.
    left, top = enemy_in_view_at_rest(game, enemy, lambda: pad.axis(LEFT_X, FULL), lambda: pad.axis(LEFT_X, 0))

    # A jump: the camera rises with him, so the standing enemy is drawn lower, then back.
    pad.hold_until(SOUTH, "the jump", lambda s: find_picture(game, s, enemy, left - 1, top + 10, left + 1, top + 60)
                   is not None)
    game.wait_until("the landing", lambda s: find_picture(game, s, enemy, left - 1, top, left + 1, top)
                    is not None)

    # Both pistols into the sky: the left bumper, the right trigger; then the left one once more.
    # Each is held until its shot shows: held, it fires once.
    aim_at(game, pad, (200, 60))
    until_rounds(game, lambda what, check: pad.hold_until(LEFT_BUMPER, what, check), round_picture, "left", 11,
                 "the left bumper fired")
    until_rounds(game, lambda what, check: pad.pull_until(RIGHT_TRIGGER, what, check), round_picture, "right", 11,
                 "the right trigger fired")
    until_rounds(game, lambda what, check: pad.hold_until(LEFT_BUMPER, what, check), round_picture, "left", 10,
                 "the left bumper fired again")

    # West held with the left trigger reloads the left pistol: 13 rounds, however the pull fired.
    pad.button(WEST, True)
    try:
        game.run_on("the game to see west held")
        until_rounds(game, lambda what, check: pad.pull_until(LEFT_TRIGGER, what, check), round_picture, "left",
                     13, "west with the left trigger reloaded")
    finally:
        pad.button(WEST, False)

    # The stick brings the crosshair onto the enemy's hit point; the right bumper kills it.
    aim_at(game, pad, (left + 3, top + 3))
    pad.hold_until(RIGHT_BUMPER, "level 0's result screen", level_0_result(game))

    pad.hold_until(START, "level 1's briefing", game.shows_briefing)

    pad.quit_with_back()


def test(args):
    enemy = enemy_picture()
    round_picture = art_picture("images/01_round.px")
    with Xvfb() as xvfb, fresh_folder(args.build) as folder:
        pad = FakePad(args.build, folder)
        with running_game(args, xvfb, folder=folder, keep_folder=True, env=pad.env(), clock=True,
                          options=["--record", "run.rec"]) as game:
            pad.connect(game)
            play_level_0(game, pad, enemy, round_picture)
        pad.close()

        # Without the pad, its library or a display, the recording plays the same game: every
        # checkpoint holds, to the level 0 cleared and level 1 begun.
        verified = run_to_end(args.program, ["--verify", "run.rec"], folder=folder, env=no_display_env())
        assert verified.status == 0 and verified.stderr == "", "--verify: %s: %r" % (verified.ending, verified.stderr)
        assert "run.rec: score 10, level 1, " in verified.stdout and "as recorded" in verified.stdout, \
            "--verify said %r" % verified.stdout


run(test)

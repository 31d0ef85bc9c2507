# SPDX-License-Identifier: MIT
"""test_scores.py: the high-score table with the real program: a run of level 0 ended with ESC is on the
score page at the next start, marked as the run that ended last, and in --scores, proven, and its kept
recording passes --verify with the same score and names its run;
games ended at the same moment by SIGTERM, SIGHUP and the close button are all kept; a timedemo of a kept
run adds nothing."""

import concurrent.futures
import os
import shutil
import signal
import tempfile

from harness import clear_level_0, enemy_picture, failure_text, fresh_folder, report, run, running_game
from pictures import read_number
from processes import PATIENCE, Ending, run_to_end, wait_ending
from x_server import Xvfb, no_display_env

# The run that ended last is white on the page.
WHITE = (255, 255, 255)

# Where the page puts the first run's score (right-aligned, its last digit ending at x 83) and level.
FIRST_RUN_Y = 18
SCORE_RIGHT = 84
LEVEL_CENTRE = 102


def command(args, data_home, *options):
    """The program with options and no display, as a player runs --scores and --verify in a terminal."""
    return run_to_end(args.program, options, env=no_display_env(XDG_DATA_HOME=data_home))


def kept_runs(args, data_home):
    """The rows of --scores: (score, level, recording path) of each run, best first; each proven."""
    done = command(args, data_home, "--scores")
    assert done.status == 0 and done.stderr == "", "--scores: %s: %r" % (done.ending, done.stderr)
    lines = done.stdout.splitlines()
    if lines[0].startswith("No runs"):
        return []
    assert lines[1].split()[:3] == ["RANK", "SCORE", "LEVEL"], done.stdout
    assert all(line.split()[-2] == "yes" for line in lines[2:]), "a run without proof: %s" % done.stdout
    return [(int(line.split()[1]), line.split()[2], line.split()[-1]) for line in lines[2:]]


def verified_score(args, data_home, recording):
    done = command(args, data_home, "--verify", recording)
    assert done.status == 0, "--verify %s: %s: %r" % (recording, done.ending, done.stderr)
    assert ": it proves run " in done.stdout, "--verify names no run: %r" % done.stdout
    words = done.stdout.split()
    return int(words[words.index("score") + 1].rstrip(","))


def play_and_escape(args, xvfb, data_home, enemy):
    with running_game(args, xvfb, env={"XDG_DATA_HOME": data_home}, clock=True) as game:
        clear_level_0(game, enemy)
        game.quit_with_escape()
        assert game.error_text() == "", "standard error: %r" % game.error_text()


def check_run_on_the_page(args, xvfb, data_home):
    """At the next start, HIGH SCORE shows the run; BACK returns to the first page on HIGH SCORE."""
    with running_game(args, xvfb, env={"XDG_DATA_HOME": data_home}) as game:
        game.to_menu()
        game.hold_until("Down", "HIGH SCORE selected", lambda s: game.row_selected(s, 170))
        game.hold_until("Return", "the score page with the run in white", lambda s: read_number(
            game, s, SCORE_RIGHT - 16, FIRST_RUN_Y, WHITE, 2) == 10)
        page = game.whole_screenshot()
        assert read_number(game, page, SCORE_RIGHT - 16, FIRST_RUN_Y, WHITE, 2) == 10, "the run is not in white"
        assert read_number(game, page, LEVEL_CENTRE - 4, FIRST_RUN_Y, WHITE, 1) == 0, "the run's level is not 0"
        assert game.row_selected(page, 160), "NEW GAME is not selected"
        game.hold_until("Down", "BACK selected", lambda s: game.row_selected(s, 170))
        game.hold_until("Return", "the first page with HIGH SCORE selected", lambda s: game.row_selected(s, 170)
                        and read_number(game, s, SCORE_RIGHT - 16, FIRST_RUN_Y, WHITE, 2) is None)
        game.quit_with_escape()


# How each of the games that end at once is ended, and how it must end.
ENDS = [
    ("SIGTERM", lambda game: game.process.send_signal(signal.SIGTERM), Ending("killed", signal.SIGTERM)),
    ("SIGHUP", lambda game: game.process.send_signal(signal.SIGHUP), Ending("killed", signal.SIGHUP)),
    ("the close button", lambda game: game.request_close(), Ending("exited", 0)),
]


def check_ended_at_once(args, data_home, enemy):
    """Games, each on its own X server, each with a run of level 0 cleared, are ended at the same
    moment, by SIGTERM, SIGHUP and the close button: every run enters, each with its own recording."""
    before = kept_runs(args, data_home)
    servers = [Xvfb() for _ in ENDS]
    games = []
    try:
        for server in servers:
            games.append(running_game(args, server, env={"XDG_DATA_HOME": data_home}, clock=True))
        # The games cleared side by side, each on its server.
        with concurrent.futures.ThreadPoolExecutor(len(games)) as pool:
            for cleared in [pool.submit(lambda entered: clear_level_0(entered.__enter__(), enemy), entered)
                            for entered in games]:
                cleared.result()
        for entered, (_, end, _) in zip(games, ENDS):
            end(entered.game)
        for entered, (how, _, wanted) in zip(games, ENDS):
            ending = wait_ending(entered.game.process, PATIENCE)
            assert ending == wanted, "the game ended by %s ended with %s: %r" % (
                how, ending, entered.game.error_text())
            assert entered.game.error_text() == "", "standard error: %r" % entered.game.error_text()
    finally:
        for entered in games:
            entered.__exit__(None, None, None)
        for server in servers:
            server.close()
    after = kept_runs(args, data_home)
    assert len(after) == len(before) + len(ENDS), "%d runs before, %d after" % (len(before), len(after))
    recordings = [path for _, _, path in after]
    assert len(set(recordings)) == len(recordings), "two runs share a recording: %s" % recordings
    for score, _, path in after:
        assert verified_score(args, data_home, path) == score, path
    print("%s at once: every run entered, %d runs, each recording verified" % (
        ", ".join(how for how, _, _ in ENDS), len(after)))


def check_timedemo_adds_nothing(args, xvfb, data_home):
    table = os.path.join(data_home, "krellwick", "scores.txt")
    before = open(table).read()
    recording = kept_runs(args, data_home)[0][2]
    with fresh_folder(args.build) as folder:
        done = run_to_end(args.program, ["--timedemo", recording], folder=folder,
                          env=dict(xvfb.env(), XDG_DATA_HOME=data_home))
        assert done.status == 0, "--timedemo: %s: %r" % (done.ending, done.stderr)
    assert open(table).read() == before, "a timedemo of a kept run changed the table"
    print("a timedemo of a kept run left the table as it was")


@failure_text
def check_one_run(args, data_home, enemy):
    """A run of level 0 ended with ESC, then on the page and in --scores; a timedemo adds nothing."""
    with Xvfb() as xvfb:
        play_and_escape(args, xvfb, data_home, enemy)
        runs = kept_runs(args, data_home)
        assert [(score, level) for score, level, _ in runs] == [(10, "0")], "--scores shows %s" % runs
        assert os.path.isfile(runs[0][2]), "the run's recording %s is not there" % runs[0][2]
        assert verified_score(args, data_home, runs[0][2]) == 10
        print("a run of level 0 ended with ESC: in --scores with score 10, its recording verified")

        check_run_on_the_page(args, xvfb, data_home)
        assert len(kept_runs(args, data_home)) == 1, "a start that played no game entered a run"
        print("the score page shows it at the next start; BACK returns to HIGH SCORE")

        check_timedemo_adds_nothing(args, xvfb, data_home)


def test(args):
    enemy = enemy_picture()
    # Each check with a table of its own, the two side by side.
    homes = [tempfile.mkdtemp(prefix="krellwick-scores-") for _ in range(2)]
    try:
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            one = pool.submit(check_one_run, args, homes[0], enemy)
            at_once = pool.submit(failure_text(check_ended_at_once), args, homes[1], enemy)
            report([("one run", one.result()), ("games ended at once", at_once.result())])
    finally:
        for home in homes:
            shutil.rmtree(home, ignore_errors=True)


run(test)

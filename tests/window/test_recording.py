# SPDX-License-Identifier: MIT
"""test_recording.py: a run recorded with --record while playing through level 0 replays with
--replay to the same result screen and ends with 0 (or at ESC); --timedemo prints its figures; a
replay that goes its own way says where and ends with 1.  The file appears only whole: not after a
kill (not even a temporary one: it is unnamed until whole, or named only where the file system
refuses unnamed files), not on a full disk.  A run ended by "QUIT GAME", the close button or SIGTERM
is recorded whole, the close button ends a replay, and a run without --record writes nothing."""

import concurrent.futures
import os
import re
import resource
import shutil
import signal
import tempfile
import time

from faults import unnamed_files
from harness import (RESULT_TEXT, clear_level_0, enemy_picture, failure_text, fresh_folder, game_folder, report, run,
                     running_game)
from processes import PATIENCE, preload_env, run_to_end
from x_server import Xvfb


def folder_state(folder):
    """Every file and folder under folder with its size and change time."""
    state = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs + files:
            path = os.path.join(root, name)
            info = os.lstat(path)
            state[os.path.relpath(path, folder)] = (info.st_size, info.st_mtime_ns)
    return state


def leftovers(folder):
    return sorted(n for n in os.listdir(folder) if n.startswith("run.demo."))


def record_level_0(args, xvfb, folder):
    """Plays level 0 to its result screen under --record and quits; returns the result texts."""
    enemy = enemy_picture()
    with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--record", "run.demo"],
                      clock=True) as game:
        game.wait_until("the intro", game.shows_intro)
        assert not os.path.exists(os.path.join(folder, "run.demo")), "the recording appeared before the run ended"
        assert leftovers(folder) == [], "a named temporary file beside the recording: %s" % os.listdir(folder)
        assert len(unnamed_files(game.process.pid, folder)) == 1, "no unnamed file in the recording's folder"
        clear_level_0(game, enemy)
        # A second and a half of ticks on the result screen, which the replay shows as long.
        with game.clock_held():
            game.run_ticks(1500)
            wanted = game.text_pixels(game.screenshot(), RESULT_TEXT)
        game.quit_with_escape()
    assert wanted, "no result text on the recorded screen"
    return wanted


def check_replay(args, xvfb, folder, wanted):
    # The clock held from the start: the replay runs only by the ticks the test gives it, in steps
    # shorter than the result screen's, each looked at while the replay stands.
    with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--replay", "run.demo"],
                      clock="held") as game:
        # Live input is ignored: a key and a click of the player's own, held over ticks, change nothing.
        game.xdotool("keydown", "Return")
        game.xdotool("mousedown", 1)
        try:
            game.run_ticks(100)
        finally:
            game.xdotool("keyup", "Return")
            game.xdotool("mouseup", 1)
        while game.text_pixels(game.screenshot(), RESULT_TEXT) != wanted:
            assert game.process.poll() is None, "the replay ended before its result screen showed the " \
                "recorded texts: %s" % game.error_text()
            game.run_ticks(500)
        game.clock.release()
        status = game.wait_exit()
        assert status == 0, "the replay ended with %s: %s" % (status, game.error_text())
        assert game.error_text() == "", "the replay said: %s" % game.error_text()


def check_escape_ends_replay(args, xvfb, folder):
    """ESC is the one key a replay takes from the player: it ends the replay with 0.  (The clock held:
    the replay cannot reach its end by itself first.)"""
    with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--replay", "run.demo"],
                      clock="held") as game:
        game.quit_with_escape()


def replay(args, xvfb, folder, *options):
    """The program run to its end under X with options, in folder."""
    return run_to_end(args.program, options, folder=folder, env=xvfb.env())


def check_timedemo(args, xvfb, folder):
    result = replay(args, xvfb, folder, "--timedemo", "run.demo")
    assert result.returncode == 0, "timedemo ended with %s: %s" % (result.returncode, result.stderr)
    figures = re.search(r"timedemo run\.demo: (\d+) ticks, (\d+) frames in ([\d.]+) s: (\d+) ticks/s, "
                        r"([\d.]+) frames/s, ([\d.]+) ms a frame", result.stdout)
    assert figures, "no figures from the timedemo: %r" % result.stdout
    ticks, frames = int(figures.group(1)), int(figures.group(2))
    assert frames == (ticks + 13) // 14, "%d frames for %d ticks, not one every 14" % (frames, ticks)
    print("  " + result.stdout.strip())
    return ticks


def check_divergence(args, xvfb, folder):
    """The last checkpoint's score changed in a copy: the replay says where it went its own way."""
    text = open(os.path.join(folder, "run.demo")).read()
    last = text.rindex("checkpoint ")
    tick = int(text[last:].split()[1])
    changed = text[:last] + text[last:].replace(" score 10 ", " score 20 ", 1)
    assert changed != text, "no score 10 in the last checkpoint"
    with open(os.path.join(folder, "changed.demo"), "w") as out:
        out.write(changed)
    result = replay(args, xvfb, folder, "--timedemo", "changed.demo")
    wanted = "the replay went its own way at tick %d: score 10, recorded 20" % tick
    assert result.returncode == 1 and wanted in result.stderr, \
        "status %s, %r: wanted 1 and %r" % (result.returncode, result.stderr, wanted)


def check_killed(args, xvfb):
    """Killed in mid-run: nothing is left, neither the recording nor a temporary file.  Where the
    file system refuses unnamed files (the preload library plays one), the named temporary file is
    left, and the unfinished recording in it is refused."""
    for refuse_unnamed in (False, True):
        with fresh_folder(args.build) as folder:
            env = preload_env(args.build, KRELLWICK_FAULT_NO_TMPFILE="1") if refuse_unnamed else None
            with running_game(args, xvfb, folder=folder, keep_folder=True, env=env,
                              options=["--record", "run.demo"]) as game:
                game.wait_until("the intro", game.shows_intro)
                # Killed once the first second's checkpoint is on its way to the disk.
                def written():
                    if refuse_unnamed:
                        return any(os.path.getsize(os.path.join(folder, n)) for n in leftovers(folder))
                    return any(os.stat(fd).st_size for fd in unnamed_files(game.process.pid, folder))
                deadline = time.monotonic() + PATIENCE
                while not written():
                    assert time.monotonic() < deadline, "nothing written: %s" % os.listdir(folder)
                    time.sleep(0.05)
                game.process.send_signal(signal.SIGKILL)
                game.process.wait()
            assert not os.path.exists(os.path.join(folder, "run.demo")), "a killed run left run.demo"
            unfinished = leftovers(folder)
            if not refuse_unnamed:
                assert unfinished == [], "a killed run left %s" % unfinished
                continue
            assert len(unfinished) == 1, unfinished
            result = replay(args, xvfb, folder, "--replay", unfinished[0])
            assert result.returncode == 1 and "without its end line: it is cut short" in result.stderr, \
                "the unfinished file: status %s, %r" % (result.returncode, result.stderr)


def check_named_where_unnamed_is_refused(args, xvfb):
    """On a file system without unnamed files the recording is written under a temporary name
    beside it, and renamed whole at the end."""
    with fresh_folder(args.build) as folder:
        with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--record", "run.demo"],
                          env=preload_env(args.build, KRELLWICK_FAULT_NO_TMPFILE="1")) as game:
            game.to_menu()
            assert len(leftovers(folder)) == 1, "no named temporary file: %s" % os.listdir(folder)
            game.quit_with_escape()
        assert leftovers(folder) == [], "temporary files left: %s" % leftovers(folder)
        timed = replay(args, xvfb, folder, "--timedemo", "run.demo")
        assert timed.returncode == 0, "the named run: %s %s" % (timed.returncode, timed.stderr)


def check_full_disk(args, xvfb):
    """A file-size limit met in mid-run (the game does not die of SIGXFSZ, which it ignores): the
    failed write is said at once and the game goes on unrecorded, leaving nothing."""
    with fresh_folder(args.build) as folder:
        with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--record", "run.demo"]) as game:
            game.wait_until("the intro", game.shows_intro)
            # Once start-up is over, no file of the program may grow by more than 100 bytes, as on a
            # disk that is full: the next second's checkpoint does not fit.
            unfinished = unnamed_files(game.process.pid, folder)[0]
            hard = resource.prlimit(game.process.pid, resource.RLIMIT_FSIZE)[1]
            resource.prlimit(game.process.pid, resource.RLIMIT_FSIZE, (os.stat(unfinished).st_size + 100, hard))
            deadline = time.monotonic() + PATIENCE
            while "cannot write" not in game.error_text():
                assert time.monotonic() < deadline, "no word of the failed write: %r" % game.error_text()
                time.sleep(0.1)
            # The game goes on: the menu still comes.
            game.to_menu()
            status = game.hold_until_exit("Escape")
            message = game.error_text()
        assert status == 1, "a recording that could not be written ended with %s" % status
        assert "run.demo: cannot write the recording: File too large; the game goes on unrecorded" in message, message
        assert sorted(os.listdir(folder)) == ["config.ini", "images.dat"], "left behind: %s" % os.listdir(folder)


def check_quit_game(args, xvfb):
    with fresh_folder(args.build) as folder:
        with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--record", "run.demo"]) as game:
            game.to_menu()
            game.hold_until("Up", "QUIT GAME selected", lambda s: game.row_selected(s, 180))
            status = game.hold_until_exit("Return")
            assert status == 0, "QUIT GAME under --record ended with %s: %s" % (status, game.error_text())
        replayed = replay(args, xvfb, folder, "--replay", "run.demo")
        assert replayed.returncode == 0, "the QUIT GAME run replayed with %s: %s" % (
            replayed.returncode, replayed.stderr)


def check_close_button(args, xvfb):
    """The window's close button ends a recorded run with the file written whole, and ends a
    replay with 0."""
    with fresh_folder(args.build) as folder:
        with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--record", "run.demo"]) as game:
            game.to_menu()
            game.request_close()
            status = game.wait_exit()
            assert status == 0, "closed under --record, it ended with %s: %s" % (status, game.error_text())
        timed = replay(args, xvfb, folder, "--timedemo", "run.demo")
        assert timed.returncode == 0, "the closed run: %s %s" % (timed.returncode, timed.stderr)
        # The clock held: the replay cannot reach its end by itself first.
        with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--replay", "run.demo"],
                          clock="held") as game:
            game.request_close()
            status = game.wait_exit()
            assert status == 0, "a replay closed ended with %s: %s" % (status, game.error_text())


def check_signal(args, xvfb):
    """SIGTERM ends a recorded run as the close button does: the file is written whole before the
    game ends by the signal."""
    with fresh_folder(args.build) as folder:
        with running_game(args, xvfb, folder=folder, keep_folder=True, options=["--record", "run.demo"]) as game:
            game.to_menu()
            game.process.send_signal(signal.SIGTERM)
            status = game.wait_exit()
            assert status == -signal.SIGTERM, "SIGTERM under --record ended with %s: %s" % (
                status, game.error_text())
        timed = replay(args, xvfb, folder, "--timedemo", "run.demo")
        assert timed.returncode == 0, "the run ended by SIGTERM: %s %s" % (timed.returncode, timed.stderr)
        assert leftovers(folder) == [], "temporary files left: %s" % leftovers(folder)


def check_nothing_written(args, xvfb):
    folder = game_folder(args.build)
    home = tempfile.mkdtemp(prefix="krellwick-home-")
    try:
        before = (folder_state(folder), folder_state(home))
        with running_game(args, xvfb, folder=folder, keep_folder=True, env={"HOME": home}) as game:
            game.to_menu()
            game.quit_with_escape()
        after = (folder_state(folder), folder_state(home))
        assert before == after, "a run without --record changed %s" % (after,)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(home, ignore_errors=True)


def check_level_0(args, xvfb):
    """Level 0 recorded, then its recording timed, replayed, ended by ESC and changed."""
    with fresh_folder(args.build) as folder:
        wanted = record_level_0(args, xvfb, folder)
        assert leftovers(folder) == [], "temporary files left: %s" % leftovers(folder)
        size = os.path.getsize(os.path.join(folder, "run.demo"))
        ticks = check_timedemo(args, xvfb, folder)
        print("  the recording of level 0: %d ticks in %d bytes" % (ticks, size))
        check_replay(args, xvfb, folder, wanted)
        check_escape_ends_replay(args, xvfb, folder)
        check_divergence(args, xvfb, folder)


@failure_text
def on_its_server(check, args):
    """check(args, xvfb) on an X server of its own, whose keys go to its game alone."""
    with Xvfb() as xvfb:
        check(args, xvfb)


def test(args):
    # The checks go side by side: each mostly waits for its games.
    checks = [check_level_0, check_killed, check_named_where_unnamed_is_refused, check_full_disk, check_quit_game,
              check_close_button, check_signal, check_nothing_written]
    with concurrent.futures.ThreadPoolExecutor(len(checks)) as pool:
        problems = [pool.submit(on_its_server, check, args) for check in checks]
        report((check.__name__, problem.result()) for check, problem in zip(checks, problems))


run(test)

# SPDX-License-Identifier: MIT
"""test_names.py: the names the game is given and the files it writes under them.

- An empty file name is refused in one line with status 2.
- --record writes over an earlier recording and a new file, but over no other file (the game's own
  images.dat and config.ini among them) unless --force is given, and never into the high-score
  table's folder, --force or not.
- A recording whose final replace is refused (another user's file in a sticky folder, found before
  play; or a refusal at the end, played by a preload library) is never deleted: the message names
  the file it is kept in.
- Every message is one line, with any control byte of a name, a value or a display shown as \\xNN.
- A failed write to standard output (/dev/full) ends with status 1."""

import os
import shutil
import tempfile

from faults import exited, run_program
from harness import fresh_folder, game_folder, run, running_game
from processes import preload_env
from x_server import Xvfb, no_display_env


def one_line(done):
    """The message, when the program said exactly one line that holds no raw control byte."""
    lines = done.stderr.split("\n")
    assert len(lines) == 2 and lines[1] == "", "not one line: %r" % done.stderr
    assert not any(ord(c) < 0x20 or ord(c) == 0x7f for c in lines[0]), "a raw control byte: %r" % done.stderr
    assert lines[0].startswith("krellwick: "), lines[0]
    return lines[0]


def check_empty_names(args):
    for option in ("--record", "--replay", "--timedemo"):
        with fresh_folder(args.build) as folder:
            done = run_program(args.program, folder, [option, ""], env=no_display_env())
            line = one_line(done)
            assert done.ending == exited(2) and "'%s' needs a file name" % option in line, \
                "%s '': %s, %r" % (option, done.ending, line)
    print("an empty name after --record, --replay or --timedemo: status 2, one line")


def record_and_quit(args, xvfb, folder, *options, env=None):
    with running_game(args, xvfb, folder=folder, keep_folder=True, env=env, options=list(options)) as game:
        game.wait_until("the intro", game.shows_intro)
        return game.hold_until_exit("Escape"), game.error_text()


def check_record_targets(args, xvfb):
    # (what, the file's name, what it holds (None: no file), refused without --force)
    with fresh_folder(args.build) as folder:
        archive = open(os.path.join(folder, "images.dat"), "rb").read()
        config = open(os.path.join(folder, "config.ini"), "rb").read()
        for name, contents in (("images.dat", archive), ("config.ini", config)):
            done = run_program(args.program, folder, ["--record", name], env=no_display_env())
            line = one_line(done)
            assert done.ending == exited(1) and "it is not a recording" in line and "--force" in line, \
                "--record %s: %s, %r" % (name, done.ending, line)
            assert open(os.path.join(folder, name), "rb").read() == contents, "%s was changed" % name
        status, said = record_and_quit(args, xvfb, folder, "--record", "new.demo")
        assert status == 0 and said == "", "a new file: %s %r" % (status, said)
        status, said = record_and_quit(args, xvfb, folder, "--record", "new.demo")
        assert status == 0 and said == "", "over an earlier recording: %s %r" % (status, said)
        with open(os.path.join(folder, "notes.txt"), "w") as out:
            out.write("my notes\n")
        status, said = record_and_quit(args, xvfb, folder, "--force", "--record", "notes.txt")
        assert status == 0 and said == "", "--force: %s %r" % (status, said)
        assert open(os.path.join(folder, "notes.txt")).read().startswith("krellwick-recording "), \
            "--force wrote no recording over notes.txt"
        print("--record refuses images.dat and config.ini, takes a new file, an earlier recording, "
              "and with --force any file")

        # The table's folder is the game's own: its table, its lock, its recordings, any new name.
        table_folder = os.path.join(folder, "data", "krellwick")
        os.makedirs(table_folder)
        table = "krellwick-scores 1\nrun 310 2 61000 2026-12-23 14:05:09 run-1.rec ada\nend 1\n"
        for name, contents in (("scores.txt", table), ("scores.lock", ""), ("run-1.rec", "x\n")):
            with open(os.path.join(table_folder, name), "w") as out:
                out.write(contents)
        env = no_display_env(XDG_DATA_HOME=os.path.join(folder, "data"))
        for name in ("scores.txt", "scores.lock", "run-1.rec", "new.rec"):
            for force in ([], ["--force"]):
                done = run_program(args.program, folder, force + ["--record", "data/krellwick/" + name],
                                   env=env)
                line = one_line(done)
                assert done.ending == exited(1) and "the high-score table's folder" in line, \
                    "--record %s %s: %s, %r" % (name, force, done.ending, line)
        assert sorted(os.listdir(table_folder)) == ["run-1.rec", "scores.lock", "scores.txt"], \
            os.listdir(table_folder)
        assert open(os.path.join(table_folder, "scores.txt")).read() == table, "the table was changed"
        print("--record refuses the table's folder, --force or not")


def check_refused_replace(args, xvfb):
    # At the end: the replace refused (the preload library plays the refusal).
    with fresh_folder(args.build) as folder:
        earlier = "krellwick-recording 1\ngame 0.9\nplay 1\nend 1\n"
        with open(os.path.join(folder, "run.demo"), "w") as out:
            out.write(earlier)
        status, said = record_and_quit(args, xvfb, folder, "--record", "run.demo",
                                       env=preload_env(args.build, KRELLWICK_FAULT_RENAME="1"))
        lines = said.splitlines()
        kept = [n for n in os.listdir(folder) if n.startswith("run.demo.")]
        assert status == 1 and len(lines) == 1 and len(kept) == 1, "%s, %r, %s" % (status, lines, kept)
        assert lines[0] == ("krellwick: run.demo: cannot write the recording: cannot replace it: Operation "
                            "not permitted; it is kept as run.demo." + kept[0][len("run.demo."):]), lines[0]
        assert open(os.path.join(folder, "run.demo")).read() == earlier, "the earlier recording was changed"
        replayed = run_program(args.program, folder, ["--timedemo", kept[0]], env=xvfb.env())
        assert replayed.ending == exited(0), "the kept run replays with %s: %r" % (replayed.ending, replayed.stderr)
        print("a refused replace at the end: %s" % lines[0])

    # Before play: another user's file in a sticky folder, as an ordinary user meets it in /tmp.
    if os.geteuid() != 0:
        print("skipped the sticky folder: it needs root, to make another user's file")
        return
    if not others_may_run(args.program):
        # As in the package's build, whose tree lies in a folder of root's alone.
        print("skipped the sticky folder: another user cannot reach %s" % args.program)
        return
    with fresh_folder(args.build) as folder:
        os.chmod(folder, 0o755)
        for name in ("images.dat", "config.ini"):
            os.chmod(os.path.join(folder, name), 0o644)
        shared = os.path.join(folder, "shared")
        os.mkdir(shared)
        os.chmod(shared, 0o1777)
        target = os.path.join(shared, "run.demo")
        with open(target, "w") as out:
            out.write("krellwick-recording 1\ngame 1.0\nplay 1\nend 1\n")
        os.chmod(target, 0o666)

        def as_nobody():
            os.setgid(65534)
            os.setuid(65534)

        done = run_program(args.program, folder, ["--record", "shared/run.demo"], env=no_display_env(),
                           preexec=as_nobody)
        line = one_line(done)
        assert done.ending == exited(1) and "belongs to another user in a sticky folder" in line, \
            "%s, %r" % (done.ending, line)
        print("another user's file in a sticky folder, before play: %s" % line)


def others_may_run(program):
    """Whether a user of no group of the program's can run it: every folder on its way searchable,
    the program itself executable, by others."""
    path = os.path.realpath(program)
    folders = [os.path.dirname(path)]
    while folders[-1] != "/":
        folders.append(os.path.dirname(folders[-1]))
    return os.stat(path).st_mode & 0o001 and all(os.stat(f).st_mode & 0o001 for f in folders)


def check_control_bytes(args, xvfb):
    folder = game_folder(args.build)
    place = tempfile.mkdtemp(prefix="krellwick-\x1b[31m-")
    try:
        cases = [
            ("an argument", [args.program, "\x1b]0;pwned\x07"], no_display_env(), folder,
             exited(2), "\\x1b]0;pwned\\x07"),
            ("a --replay name", [args.program, "--replay", "a\nb.demo"], no_display_env(), folder,
             exited(1), "a\\x0ab.demo"),
            ("DISPLAY", [args.program, "--window"], dict(os.environ, DISPLAY="\x1b[2J:77"), folder,
             exited(1), "\\x1b[2J:77"),
        ]
        # The program in a folder whose name holds an escape, and no images.dat anywhere it looks.
        games = os.path.join(place, "games")
        os.mkdir(games)
        shutil.copy(args.program, games)
        empty = tempfile.mkdtemp(prefix="krellwick-empty-")
        cases.append(("the data folder", [os.path.join(games, os.path.basename(args.program))],
                      no_display_env(), empty, exited(1), "krellwick-\\x1b[31m-"))
        for what, command, env, where, wanted, shown in cases:
            done = run_program(command[0], where, command[1:], env=env)
            line = one_line(done)
            assert done.ending == wanted and shown in line, "%s: %s, %r" % (what, done.ending, line)
            print("%-16s %s" % (what, line))
        shutil.rmtree(empty, ignore_errors=True)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        shutil.rmtree(place, ignore_errors=True)


def check_full_output(args, xvfb):
    with fresh_folder(args.build) as folder:
        with open(os.path.join(folder, "run.demo"), "w") as out:
            out.write("krellwick-recording 1\ngame 1.0\nplay 50\nend 50\n")
        for options, env in ((["--help"], no_display_env()), (["--version"], no_display_env()),
                             (["--timedemo", "run.demo"], xvfb.env())):
            with open("/dev/full", "w") as full:
                done = run_program(args.program, folder, options, env=env, stdout=full)
            line = one_line(done)
            assert done.ending == exited(1) and line == \
                "krellwick: cannot write to standard output: No space left on device", \
                "%s >/dev/full: %s, %r" % (options, done.ending, line)
        print("--help, --version and the timedemo's line into /dev/full: status 1, one line")


def test(args):
    xvfb = Xvfb()
    try:
        check_empty_names(args)
        check_record_targets(args, xvfb)
        check_refused_replace(args, xvfb)
        check_control_bytes(args, xvfb)
        check_full_output(args, xvfb)
    finally:
        xvfb.close()


run(test)

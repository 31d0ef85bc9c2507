# SPDX-License-Identifier: MIT
"""test_limits.py: the game under the limits a player or a system may set (ulimit): it plays, or it
ends with status 1 and one line naming what is short, never by a signal.

- An address space too small for a thread of the game's own: one line, not an uncaught exception.
- A soft address-space limit and a large, honest archive (a 5000 x 6000 picture in entry 14): the
  archive's trial runs under the game's own limit, and a real load that would not fit is never
  begun, so at every limit of a sweep the game either plays or says the limit is too small (the
  library's loader frees its list twice when memory runs out: that was a crash).
- A file-size limit smaller than the archive: the copy into memory fails and says so (SIGXFSZ is
  ignored); with --record nothing is left.
- Threads refused (the faults library: the first N start, every later one is refused, as under a
  seccomp filter that refuses clone3), for every N short of what the game needs: one line that says
  a thread could not start, whichever thread it was, the library's included.
- A small stack (ulimit -s 64): --verify plays the shipped recording through and the game plays in
  a window (a 64 KB buffer on the stack was a crash); below what the game needs, one line says so.

The sanitizers reserve terabytes of address space, so the address-space cases run in the plain
build only."""

import os
import resource
import shutil
import struct
import subprocess

from faults import exited, run_program, sanitized
from harness import Game, fresh_folder, left_behind, run
from processes import PATIENCE, Ending, forbid_core_dumps, preload_env
from x_server import Xvfb

MB = 1024 * 1024


def limited(**limits):
    """preexec: the limits, as (soft, hard) pairs."""
    def apply():
        for name, value in limits.items():
            resource.setrlimit(getattr(resource, name), value)
    return apply


def big_archive(build, folder):
    """images.dat with entry 14 a 5000 x 6000 picture: a 60 MB archive that loads into 60 MB."""
    shutil.copy(os.path.join(build, "images.dat"), folder)
    width, height = 5000, 6000
    row = (width * 3 + 3) // 4 * 4
    picture = os.path.join(folder, "14_unused.bmp")
    with open(picture, "wb") as out:
        out.write(b"BM" + struct.pack("<IHHI", 54 + row * height, 0, 0, 54))
        out.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, row * height, 2835, 2835, 0, 0))
        out.truncate(54 + row * height)
    for command in (["-d", "images.dat", "14_UNUSED_BMP"],
                    ["-a", "-t", "BMP", "-bpp", "16", "-s1", "-c0", "images.dat", "14_unused.bmp"]):
        subprocess.run(["dat"] + command, cwd=folder, check=True, capture_output=True, timeout=PATIENCE)
    os.remove(picture)


def plays_or_says(args, xvfb, folder, preexec, options=(), env=None):
    """Starts the game: ("plays", None) if its intro shows (ESC then ends it with 0), else
    ("ended", the ending, its lines).  The window opens before the archive loads, so the game may
    end with its window open."""
    game = Game(args.program, folder, xvfb, env=env, options=["--window"] + list(options), preexec=preexec)
    try:
        try:
            game.wait_for_window()
            game.wait_until("the intro", game.shows_intro)
        except AssertionError:
            if game.process.poll() is None:
                raise
            # The harness's poll has reaped it: its status says how it ended.
            code = game.process.returncode
            ending = exited(code) if code >= 0 else Ending("killed", -code)
            return "ended", ending, game.error_text().splitlines()
        game.quit_with_escape()
        return "plays", exited(0), []
    finally:
        game.close()


def check_tiny_address_space(args, xvfb):
    with fresh_folder(args.build) as folder:
        limit = 20000 * 1024
        done = run_program(args.program, folder, ["--window"], env=xvfb.env(),
                           preexec=limited(RLIMIT_AS=(limit, limit)))
        lines = done.lines()
        assert done.ending == exited(1) and len(lines) == 1 and lines[0].startswith("krellwick: "), \
            "ulimit -v 20000: %s, %r" % (done.ending, lines)
        print("ulimit -v 20000: %s" % lines[0])


def check_address_space_sweep(args, xvfb):
    with fresh_folder(args.build, archive=False) as folder:
        big_archive(args.build, folder)
        outcome = plays_or_says(args, xvfb, folder, None)
        assert outcome[0] == "plays", "the large archive without a limit: %s" % (outcome,)
        refused_by_the_archive = 0
        for megabytes in range(60, 321, 20):
            limit = megabytes * MB
            outcome = plays_or_says(args, xvfb, folder, limited(RLIMIT_AS=(limit, resource.RLIM_INFINITY)))
            if outcome[0] == "ended":
                _, ending, lines = outcome
                assert ending == exited(1) and len(lines) == 1 and lines[0].startswith("krellwick: "), \
                    "ulimit -S -v %d: %s, %r" % (megabytes * 1024, ending, lines)
                refused_by_the_archive += "images.dat" in lines[0] and "ulimit -v" in lines[0]
                print("ulimit -S -v %6d: %s" % (megabytes * 1024, lines[0]))
            else:
                print("ulimit -S -v %6d: plays" % (megabytes * 1024))
        assert refused_by_the_archive, "no limit of the sweep stopped the archive itself"
        # The game's own archive is not refused under the limit the issue met.
        shutil.copy(os.path.join(args.build, "images.dat"), folder)
        outcome = plays_or_says(args, xvfb, folder, limited(RLIMIT_AS=(158000 * 1024, resource.RLIM_INFINITY)))
        assert outcome[0] == "plays", "the game's own archive under ulimit -S -v 158000: %s" % (outcome,)


def check_file_size(args, xvfb):
    for blocks, options in ((50, []), (1, ["--record", "run.demo"])):
        with fresh_folder(args.build) as folder:
            limit = blocks * 1024
            done = run_program(args.program, folder, ["--window"] + options, env=xvfb.env(),
                               preexec=limited(RLIMIT_FSIZE=(limit, limit)))
            lines = done.lines()
            wanted = ("krellwick: images.dat: cannot be read into memory: File too large (the file-size "
                      "limit, ulimit -f, is %d bytes)" % limit)
            assert done.ending == exited(1) and lines == [wanted], \
                "ulimit -f %d: %s, %r" % (blocks, done.ending, lines)
            left = left_behind(folder)
            assert not left, "ulimit -f %d left %s" % (blocks, left)
            print("ulimit -f %d%s: %s" % (blocks, " --record" if options else "", lines[0]))


def check_threads_refused(args, xvfb):
    with fresh_folder(args.build) as folder:
        for started in range(8):
            env = preload_env(args.build, KRELLWICK_FAULT_THREADS=str(started))
            outcome = plays_or_says(args, xvfb, folder, None, env=env)
            if outcome[0] == "plays":
                print("threads refused after %d: it plays" % started)
                assert started > 0, "no thread refusal ever stopped the game: is the faults library preloaded?"
                return
            _, ending, lines = outcome
            assert ending == exited(1) and len(lines) == 1 and "thread" in lines[0] \
                and "Operation not permitted" in lines[0] and "usable X display" not in lines[0], \
                "threads refused after %d: %s, %r" % (started, ending, lines)
            print("threads refused after %d: %s" % (started, lines[0]))
        raise AssertionError("the game never played with the first 7 threads started")


def check_small_stack(args, xvfb):
    recording = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "recordings",
                             "levels_0_to_2.rec")
    with fresh_folder(args.build) as folder:
        # The hard limit stays: a library thread's stack is the soft limit's size.
        enough = limited(RLIMIT_STACK=(64 * 1024, resource.RLIM_INFINITY))
        done = run_program(args.program, folder, ["--verify", recording], env=xvfb.env(), preexec=enough)
        assert done.ending == exited(0) and "as recorded" in done.stdout, \
            "--verify under ulimit -s 64: %s, %r" % (done.ending, done.stdout + done.stderr)
        outcome = plays_or_says(args, xvfb, folder, enough)
        assert outcome[0] == "plays", "the game under ulimit -s 64: %s" % (outcome,)
        print("ulimit -s 64: --verify plays as recorded, and the game plays")
        wanted = "krellwick: the stack limit (ulimit -s) of 32 KB is below the 64 KB the game needs"
        for options in (["--verify", recording], ["--window"]):
            done = run_program(args.program, folder, options, env=xvfb.env(),
                               preexec=limited(RLIMIT_STACK=(32 * 1024, resource.RLIM_INFINITY)))
            assert done.ending == exited(1) and done.lines() == [wanted], \
                "%s under ulimit -s 32: %s, %r" % (options[0], done.ending, done.lines())
        print("ulimit -s 32: %s" % wanted)


def test(args):
    forbid_core_dumps()
    xvfb = Xvfb()
    try:
        if sanitized(args.program):
            print("skipped the address-space cases: the sanitizers need an unlimited address space")
        else:
            check_tiny_address_space(args, xvfb)
            check_address_space_sweep(args, xvfb)
        check_file_size(args, xvfb)
        check_threads_refused(args, xvfb)
        check_small_stack(args, xvfb)
    finally:
        xvfb.close()


run(test)

"""test_bad_archive.py: a missing or damaged images.dat ends the program with status 1 and one clear line, never a signal."""

import os
import random
import shutil
import subprocess
import time

from harness import Xvfb, game_folder, run


def dat(folder, *args):
    subprocess.run(["dat"] + list(args), cwd=folder, check=True, capture_output=True, timeout=60)


def object_names(archive):
    listing = subprocess.run(["dat", "-l", archive], capture_output=True, text=True, check=True).stdout
    return [line.split(" - ")[1].strip() for line in listing.splitlines() if line.startswith("- ")]


def damage_cases(good):
    """(name, how to make the folder's images.dat) pairs."""
    data = open(good, "rb").read()
    generator = random.Random(714)

    def write(folder, contents):
        with open(os.path.join(folder, "images.dat"), "wb") as out:
            out.write(contents)

    def missing(folder):
        pass

    def a_folder(folder):
        os.mkdir(os.path.join(folder, "images.dat"))

    def nineteen_entries(folder):
        write(folder, data)
        dat(folder, "-d", "-s1", "images.dat", object_names(os.path.join(folder, "images.dat"))[-1])

    def drawn_entry_not_a_bitmap(folder):
        write(folder, data)
        name = object_names(os.path.join(folder, "images.dat"))[17]
        dat(folder, "-d", "images.dat", name)
        with open(os.path.join(folder, "17_enemy.bin"), "wb") as out:
            out.write(b"not a picture")
        dat(folder, "-a", "-t", "DATA", "-s1", "images.dat", "17_enemy.bin")

    cases = [
        ("missing", missing),
        ("a folder", a_folder),
        ("empty", lambda f: write(f, b"")),
        ("random bytes", lambda f: write(f, bytes(generator.randrange(256) for _ in range(4096)))),
        ("the right magic and garbage", lambda f: write(f, b"slh.ALL." + bytes(generator.randrange(256) for _ in range(600)))),
        ("19 entries", nineteen_entries),
        ("entry 17 not a bitmap", drawn_entry_not_a_bitmap),
    ]
    for cut in (4, 8, 11, 12, 40, len(data) // 3, len(data) // 2, len(data) - 1):
        cases.append(("truncated at %d of %d bytes" % (cut, len(data)),
                      lambda f, cut=cut: write(f, data[:cut])))
    return cases


def test(args):
    xvfb = Xvfb()
    failures = []
    try:
        for name, make in damage_cases(os.path.join(args.build, "images.dat")):
            folder = game_folder(args.build, archive=False)
            try:
                make(folder)
                started = time.monotonic()
                try:
                    result = subprocess.run([args.program], cwd=folder, env=xvfb.env(),
                                            capture_output=True, text=True, timeout=10)
                except subprocess.TimeoutExpired:
                    failures.append("%s: still running after 10 s" % name)
                    continue
                took = time.monotonic() - started
                lines = result.stderr.strip().splitlines()
                if result.returncode != 1:
                    failures.append("%s: status %s (a negative status is a signal)" % (name, result.returncode))
                elif not lines or "images.dat" not in lines[-1]:
                    failures.append("%s: no message naming images.dat: %r" % (name, result.stderr))
                elif took > 2:
                    failures.append("%s: took %.1f s" % (name, took))
                else:
                    print("%-32s %s" % (name, lines[-1]))
            finally:
                shutil.rmtree(folder, ignore_errors=True)
    finally:
        xvfb.close()
    assert not failures, "\n  ".join([""] + failures)


run(test)

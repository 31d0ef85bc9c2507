# SPDX-License-Identifier: MIT
"""test_bad_archive.py: a missing or damaged images.dat ends the program with status 1 and one clear line, never a signal."""

import os
import random
import shutil
import struct
import subprocess
import time

from harness import Xvfb, game_folder, run


def dat(folder, *args):
    subprocess.run(["dat"] + list(args), cwd=folder, check=True, capture_output=True, timeout=60)


def object_names(archive):
    listing = subprocess.run(["dat", "-l", archive], capture_output=True, text=True, check=True).stdout
    return [line.split(" - ")[1].strip() for line in listing.splitlines() if line.startswith("- ")]


def be32(data, at):
    return struct.unpack(">i", data[at:at + 4])[0]


def structure_offsets(data):
    """Offsets at which the archive's structure changes: each byte of the file header and of the
    first record, and for every entry where its name record, its header, its sizes, its picture's
    depth, width and height and its pixels begin, its middle and its last byte."""
    offsets = set(range(0, 20))
    at = 12
    objects = 0
    count = be32(data, 8)
    while objects < count and at + 12 <= len(data):
        if data[at:at + 4] == b"prop":
            size = be32(data, at + 8)
            offsets.update((at, at + 4, at + 8, at + 12))
            at += 12 + size
        else:
            size = be32(data, at + 4)
            offsets.update((at, at + 4, at + 8, at + 12, at + 14, at + 16, at + 18,
                            at + 12 + size // 2, at + 12 + size - 1))
            at += 12 + size
            objects += 1
    return sorted(o for o in offsets if 0 < o < len(data))


def patched(data, at, fmt, value):
    return data[:at] + struct.pack(fmt, value) + data[at + struct.calcsize(fmt):]


def damage_cases(good):
    """(name, how to make the folder's images.dat) pairs."""
    data = open(good, "rb").read()
    generator = random.Random(714)
    first_entry = 12 + 12 + be32(data, 20)   # past the file header and entry 0's name record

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

    def noise(size):
        return bytes(generator.randrange(256) for _ in range(size))

    cases = [
        ("missing", missing),
        ("a folder", a_folder),
        ("empty", lambda f: write(f, b"")),
        ("one random byte", lambda f, b=noise(1): write(f, b)),
        ("random bytes", lambda f, b=noise(4096): write(f, b)),
        ("100 kB of random bytes", lambda f, b=noise(100000): write(f, b)),
        ("the right magic and garbage", lambda f, b=noise(600): write(f, b"slh.ALL." + b)),
        ("the packed magic and garbage", lambda f, b=noise(600): write(f, b"slh!" + b)),
        ("19 entries", nineteen_entries),
        ("entry 17 not a bitmap", drawn_entry_not_a_bitmap),
        ("2147483647 entries", lambda f: write(f, patched(data, 8, ">i", 2147483647))),
        ("a negative entry count", lambda f: write(f, patched(data, 8, ">i", -20))),
        ("entry 0 larger than the file", lambda f: write(f, patched(patched(data, first_entry + 4, ">i", 1 << 30),
                                                                   first_entry + 8, ">i", 1 << 30))),
        ("entry 0 of negative size", lambda f: write(f, patched(patched(data, first_entry + 4, ">i", -256),
                                                               first_entry + 8, ">i", -256))),
        ("entry 0 a picture of 30000 x 30000", lambda f: write(f, patched(patched(data, first_entry + 14, ">h", 30000),
                                                                         first_entry + 16, ">h", 30000))),
    ]
    for cut in structure_offsets(data):
        cases.append(("truncated at %d of %d bytes" % (cut, len(data)),
                      lambda f, cut=cut: write(f, data[:cut])))
    return cases


def test(args):
    xvfb = Xvfb()
    failures = []
    cases = damage_cases(os.path.join(args.build, "images.dat"))
    slowest = 0
    try:
        for name, make in cases:
            folder = game_folder(args.build, archive=False)
            try:
                make(folder)
                started = time.monotonic()
                try:
                    result = subprocess.run([args.program], cwd=folder, env=xvfb.env(),
                                            capture_output=True, text=True, timeout=5)
                except subprocess.TimeoutExpired:
                    failures.append("%s: still running after 5 s" % name)
                    continue
                took = time.monotonic() - started
                slowest = max(slowest, took)
                lines = result.stderr.strip().splitlines()
                if result.returncode != 1:
                    failures.append("%s: status %s (a negative status is a signal)" % (name, result.returncode))
                elif not lines or "images.dat" not in lines[-1]:
                    failures.append("%s: no message naming images.dat: %r" % (name, result.stderr))
                elif took > 2:
                    failures.append("%s: took %.1f s" % (name, took))
                else:
                    print("%-36s %s" % (name, lines[-1]))
            finally:
                shutil.rmtree(folder, ignore_errors=True)
    finally:
        xvfb.close()
    assert not failures, "\n  ".join([""] + failures)
    print("%d damaged archives, each refused with status 1; the slowest took %.2f s" % (len(cases), slowest))


run(test)

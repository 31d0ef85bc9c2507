# SPDX-License-Identifier: MIT
"""test_bad_archive.py: images.dat as the real program meets it: an archive the library loads whole with
bitmaps where the game draws starts and quits on ESC with 0; a missing, damaged or hostile one ends the
program with status 1 and one clear line, never a signal, never a hang, within the check's bound on
processor time; a file swapped during start-up changes nothing.

A few cases of each kind, end to end.  Every form the dat tool writes, every damage, every cut and
the mutations are the archive check's headless tests' (tests/test_archive_check.cpp)."""

import ctypes
import os
import select
import shutil
import struct
import subprocess
import threading

from harness import Game, fresh_folder, run
from processes import PATIENCE, run_to_end
from x_server import Xvfb


def dat(folder, *args):
    subprocess.run(["dat"] + list(args), cwd=folder, check=True, capture_output=True, timeout=PATIENCE)


def object_names(archive):
    listing = subprocess.run(["dat", "-l", archive], capture_output=True, text=True, check=True,
                             timeout=PATIENCE).stdout
    return [line.split(" - ")[1].strip() for line in listing.splitlines() if line.startswith("- ")]


def be32(data, at):
    return struct.unpack(">i", data[at:at + 4])[0]


def patched(data, at, fmt, value):
    return data[:at] + struct.pack(fmt, value) + data[at + struct.calcsize(fmt):]


def damage_cases(good):
    """(name, how to make the folder's images.dat) pairs, each refused."""
    data = open(good, "rb").read()

    def write(folder, contents):
        with open(os.path.join(folder, "images.dat"), "wb") as out:
            out.write(contents)

    def a_folder(folder):
        os.mkdir(os.path.join(folder, "images.dat"))

    def drawn_entry_not_a_bitmap(folder):
        write(folder, data)
        name = object_names(os.path.join(folder, "images.dat"))[17]
        dat(folder, "-d", "images.dat", name)
        with open(os.path.join(folder, "17_enemy.bin"), "wb") as out:
            out.write(b"not a picture")
        dat(folder, "-a", "-t", "DATA", "-s1", "images.dat", "17_enemy.bin")

    return [
        ("a folder", a_folder),
        ("entry 17 not a bitmap", drawn_entry_not_a_bitmap),
        ("cut in the middle", lambda f: write(f, data[:len(data) // 2])),
    ]


# ---- archives built with the dat tool from small generated files ----

def bmp_file(width, height, seed):
    """A 24-bit BMP of shifting colours."""
    row = (width * 3 + 3) & ~3
    pixels = bytearray()
    for y in range(height):
        for x in range(width):
            pixels += bytes(((x * 40 + seed * 7) & 255, (y * 50 + seed * 3) & 255, (x * y + seed) & 255))
        pixels += bytes(row - width * 3)
    return (b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0) + bytes(pixels))


def wav_file():
    """Eight samples of 8-bit mono sound."""
    data = bytes((128, 160, 192, 160, 128, 96, 64, 96))
    return (b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, 1, 1, 11025, 11025, 1, 8) + b"data" + struct.pack("<I", len(data)) + data)


def midi_file():
    """One note, type 0."""
    track = bytes((0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00))
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, 96) + b"MTrk" + struct.pack(">I", len(track)) + track


# Files beside the pictures, each with the type the dat tool grabs it as.
EXTRAS = {
    "wav": ("SAMP", wav_file),
    "mid": ("MIDI", midi_file),
    "fnt": ("FONT", lambda: bytes((i * 7) & 255 for i in range(2048))),   # an 8 x 8 font of 256 glyphs
    "fli": ("FLIC", lambda: bytes(128)),
    "pat": ("PAT", lambda: b"GF1PATCH110\0" + bytes(100)),
    "txt": ("DATA", lambda: b"level notes"),
}


def built_archive(pictures=None, extras=(), options=()):
    """How to make images.dat with the dat tool: pictures p00.bmp.. (the entries given, 0..19 by
    default) grabbed as bitmaps, extras as (name, type) pairs (a name without a dot is a picture
    grabbed as that type; "FILE" nests an archive of two pictures). The dat tool sorts the objects
    by name, so p14.wav lands between p13.bmp and p15.bmp."""
    pictures = range(20) if pictures is None else pictures

    depth = list(options[options.index("-bpp"):][:2]) if "-bpp" in options else ["-bpp", "16"]
    others = [o for i, o in enumerate(options) if "-bpp" not in options[max(0, i - 1):i + 1]]

    def make(folder):
        def grab(kind, names):
            dat(folder, "-a", "-t", kind, *depth, "-s1", *others, "images.dat", *names)

        bitmaps = []
        for n in pictures:
            width, height = 1 + n % 5, 1 + (n * 3) % 7
            name = "p%02d.bmp" % n
            with open(os.path.join(folder, name), "wb") as out:
                out.write(bmp_file(width, height, n))
            bitmaps.append(name)
        if bitmaps:
            grab("BMP", bitmaps)
        for name, kind in extras:
            path = os.path.join(folder, name)
            if kind == "FILE":
                inner = os.path.join(folder, "inner")
                os.mkdir(inner)
                for n in range(2):
                    with open(os.path.join(inner, "i%d.bmp" % n), "wb") as out:
                        out.write(bmp_file(3, 3, n))
                dat(inner, "-a", "-t", "BMP", "-bpp", "16", "-s1", name, "i0.bmp", "i1.bmp")
                os.rename(os.path.join(inner, name), path)
            elif "." in name and name.split(".")[1] in EXTRAS:
                with open(path, "wb") as out:
                    out.write(EXTRAS[name.split(".")[1]][1]())
            else:
                path += ".bmp"
                name += ".bmp"
                with open(path, "wb") as out:
                    out.write(bmp_file(4, 3, 99))
            grab(kind, [name])
    return make


def accepted_cases():
    """(name, how to make images.dat) pairs, each of which starts and plays."""
    every_type = [("p14.fnt", "FONT"), ("p15.mid", "MIDI"), ("p16.dat", "FILE"), ("p20.wav", "SAMP"),
                  ("p21", "RLE"), ("p22", "CMP"), ("p23", "PAL"), ("p24.fli", "FLIC"), ("p25.pat", "PAT"),
                  ("p26.txt", "DATA"), ("p27", "XCMP")]
    unused = [n for n in range(20) if n not in (14, 15, 16)]
    return [
        ("the game's own archive", None),
        ("the whole file packed, 8-bit pictures", built_archive(options=("-bpp", "8", "-c2"))),
        ("every type in 14..16 and past 19, each packed", built_archive(unused, every_type, ("-c1",))),
    ]


def hostile_cases(good):
    """(name, how to make images.dat) pairs, each refused within the check's bounds."""
    data = open(good, "rb").read()

    def write(folder, contents):
        with open(os.path.join(folder, "images.dat"), "wb") as out:
            out.write(contents)

    def obj(kind, body):
        return kind + struct.pack(">ii", len(body), len(body)) + body

    # 4000 samples of 1 MB without their sound after entry 19: 80 kB that ask for 4 GB, sixteen
    # times the memory bound.  The loader touches next to none of the memory it takes, so the bound
    # is met in a few milliseconds of work (pictures would touch it all: 0.1 s to the bound).
    amplifier = (patched(data, 8, ">i", be32(data, 8) + 4000) +
                 obj(b"SAMP", struct.pack(">hHi", 8, 11025, 1 << 20)) * 4000)

    # 32 MB inside archives nested 4000 deep: the loader copies every byte through the buffer of
    # every level it lies in, 128 GB of copying, about a minute at this machine's 2.2 GB a second:
    # sixty times the time bound, still ten times it on a processor six times as fast.
    # Each level is a list of one FILE object: a count and a header of 16 bytes.
    inner = struct.pack(">i", 1) + obj(b"DATA", b"x" * (32 << 20))
    headers = b"".join(struct.pack(">i4sii", 1, b"FILE", *[len(inner) + 16 * (level - 1)] * 2)
                       for level in range(4000, 0, -1))
    deep = patched(data, 8, ">i", be32(data, 8) + 1) + obj(b"FILE", headers + inner)

    return [
        ("a sample where the enemy is drawn", built_archive([n for n in range(20) if n != 17], [("p17.wav", "SAMP")])),
        ("a memory amplifier", lambda f: write(f, amplifier)),
        ("a time amplifier", lambda f: write(f, deep)),
    ]


def swap_during_start_up(good):
    """The game's archive at start, replaced by rename with a copy cut inside entry 10 the moment
    the program has read it and closed it: the load must still see the bytes that were checked.
    Returns make(folder) and a function telling whether the swap happened."""
    data = open(good, "rb").read()
    swapped = []

    def make(folder):
        path = os.path.join(folder, "images.dat")
        cut = os.path.join(folder, "cut.dat")
        with open(path, "wb") as out:
            out.write(data)
        with open(cut, "wb") as out:
            out.write(data[:len(data) // 2])
        libc = ctypes.CDLL(None, use_errno=True)
        watch = libc.inotify_init1(os.O_CLOEXEC)
        assert watch >= 0 and libc.inotify_add_watch(watch, path.encode(), 0x10) >= 0  # IN_CLOSE_NOWRITE

        def swap():
            try:
                if select.select([watch], [], [], PATIENCE)[0]:
                    os.read(watch, 4096)
                    os.rename(cut, path)
                    swapped.append(True)
            finally:
                os.close(watch)
        threading.Thread(target=swap, daemon=True).start()
    return make, lambda: bool(swapped)


# The check's bound is 1 s of the trial load's processor time; the program's own work before and
# after it is some hundredths of a second.  Processor time is what a busy machine stretches
# not at all, and the wall clock is no measure of it.
MOST_PROCESSOR_SECONDS = 2


def missing_everywhere(program):
    """A maker of no archive at all: the build's program would find the build's beside it, so a copy
    of it runs, from a folder of its own with no data folder beside."""
    def make(folder):
        os.mkdir(os.path.join(folder, "games"))
        copy = os.path.join(folder, "games", "krellwick")
        shutil.copy(program, copy)
        return copy
    return make


def refused_within_bounds(args, xvfb, name, make, timings, failures):
    with fresh_folder(args.build, archive=False) as folder:
        program = make(folder) or args.program
        try:
            result = run_to_end(program, folder=folder, env=xvfb.env())
        except AssertionError as failure:
            failures.append("%s: %s" % (name, failure))
            return
        timings.append((result.processor_seconds, result.seconds, name))
        lines = result.stderr.strip().splitlines()
        if result.status != 1:
            failures.append("%s: %s, not status 1" % (name, result.ending))
        elif not lines or "images.dat" not in lines[-1]:
            failures.append("%s: no message naming images.dat: %r" % (name, result.stderr))
        elif result.processor_seconds > MOST_PROCESSOR_SECONDS:
            failures.append("%s: took %.1f s of processor time (%.1f s in all)" % (
                name, result.processor_seconds, result.seconds))
        else:
            print("%-40s %.2f s of processor time, %.2f s in all  %s" % (
                name, result.processor_seconds, result.seconds, lines[-1]))


def plays(args, xvfb, name, make, failures):
    with fresh_folder(args.build, archive=make is None) as folder:
        game = None
        try:
            if make:
                make(folder)
            game = Game(args.program, folder, xvfb)
            game.wait_for_window()
            # The window opens before the archive loads; ESC counts once the loop runs.
            game.wait_until("the intro", game.shows_intro)
            game.quit_with_escape()
            print("%-40s starts, and quits on ESC with 0" % name)
        except AssertionError as failure:
            failures.append("%s: %s" % (name, failure))
        finally:
            if game:
                game.close()


def test(args):
    good = os.path.join(args.build, "images.dat")
    swap, swap_happened = swap_during_start_up(good)
    cases = ([(name, make, "plays") for name, make in accepted_cases()] +
             [("a cut copy swapped in during start-up", swap, "plays"),
              ("missing", missing_everywhere(args.program), "refused")] +
             [(name, make, "refused") for name, make in damage_cases(good) + hostile_cases(good)])
    xvfb = Xvfb()
    failures, timings = [], []
    try:
        for name, make, expected in cases:
            if expected == "plays":
                plays(args, xvfb, name, make, failures)
            else:
                refused_within_bounds(args, xvfb, name, make, timings, failures)
    finally:
        xvfb.close()
    if not swap_happened():
        failures.append("the swap during start-up never happened")
    assert not failures, "\n  ".join([""] + failures)
    refused = len(timings)
    worked, took, slowest_name = max(timings)
    print("%d archives start and play; %d are refused with status 1, the dearest in %.2f s of processor time "
          "(%.2f s in all: %s)" % (len(cases) - refused, refused, worked, took, slowest_name))


run(test)

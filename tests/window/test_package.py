# SPDX-License-Identifier: MIT
"""test_package.py: the Debian package, built from a copy of this tree without its tests, passes
lintian and the desktop-entry, AppStream and manual-page checks, holds the files a Debian game
installs (its documents with every file they link to), names its maintainer in a domain reserved
for examples, and its game runs from the unpacked files in a window, quitting on ESC with 0.
Nothing is installed on the machine."""

import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile

from harness import run, running_game
from processes import run_to_end
from x_server import Xvfb

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tools"))
import build_deb  # noqa: E402

METAINFO = "usr/share/metainfo/io.github.krellwick.Krellwick.metainfo.xml"
FILES = ["usr/games/krellwick", "usr/share/games/krellwick/images.dat",
         "usr/share/games/krellwick/levels_0_to_2.rec", "etc/krellwick/config.ini",
         "usr/share/applications/krellwick.desktop", METAINFO, "usr/share/man/man6/krellwick.6.gz",
         "usr/share/doc/krellwick/README.md.gz", "usr/share/doc/krellwick/NEWS.gz",
         "usr/share/doc/krellwick/changelog.gz", "usr/share/doc/krellwick/copyright"]
FILES += ["usr/share/icons/hicolor/%dx%d/apps/krellwick.png" % (n, n) for n in (16, 32, 48, 64, 128, 256)]


def checked(command, what):
    """Runs a check; its whole output when it fails."""
    done = subprocess.run(command, capture_output=True, text=True, timeout=600)
    assert done.returncode == 0, "%s failed (%d):\n%s%s" % (what, done.returncode, done.stdout, done.stderr)
    return done.stdout


def check_lintian(deb):
    # Root is warned about on standard error only; tags come on standard output.
    report = checked(["lintian", "--fail-on", "error,warning", "--display-info", deb], "lintian")
    bad = [line for line in report.splitlines() if line[:2] in ("E:", "W:")]
    assert not bad, "lintian:\n" + report
    infos = [line for line in report.splitlines() if line.startswith("I:")]
    print("lintian: no error, no warning; %d information tags%s" %
          (len(infos), "".join("\n  " + line for line in infos)))


def check_document_links(doc):
    """Every file a packaged document links to (README.md's docs/*.md and screenshots, and theirs)
    is in the package, beside it as in the tree; compressed as Debian's policy wants, it may end
    in .gz."""
    missing = []
    for top, _, names in os.walk(doc):
        for name in names:
            if not re.search(r"\.md(\.gz)?$", name):
                continue
            path = os.path.join(top, name)
            text = (gzip.open if name.endswith(".gz") else open)(path, "rt", encoding="utf-8").read()
            for target in re.findall(r"\]\(([^)#:]+)(?:#[^)]*)?\)", text):
                linked = os.path.normpath(os.path.join(top, target))
                if not (os.path.isfile(linked) or os.path.isfile(linked + ".gz")):
                    missing.append("%s -> %s" % (os.path.relpath(path, doc), target))
    assert not missing, "the packaged documents link to files it does not hold: %s" % missing


def check_contents(deb, root):
    checked(["dpkg-deb", "-x", deb, root], "dpkg-deb -x")
    for path in FILES:
        assert os.path.isfile(os.path.join(root, path)), "the package has no /" + path
    control = tempfile.mkdtemp(prefix="krellwick-control-")
    try:
        checked(["dpkg-deb", "-e", deb, control], "dpkg-deb -e")
        conffiles = open(os.path.join(control, "conffiles")).read().split()
        assert conffiles == ["/etc/krellwick/config.ini"], conffiles
        # The project's own name, in a domain that RFC 2606 keeps for examples.
        maintainer = re.search(r"^Maintainer: (.*)$", open(os.path.join(control, "control")).read(), re.M)
        assert maintainer and re.search(r"<krellwick@example\.(org|com|net)>$", maintainer.group(1)), \
            "the package's maintainer: %s" % (maintainer and maintainer.group(1))
    finally:
        shutil.rmtree(control)
    entry = os.path.join(root, "usr/share/applications/krellwick.desktop")
    checked(["desktop-file-validate", entry], "desktop-file-validate")
    assert "\nExec=krellwick\n" in open(entry).read(), "the desktop entry does not start krellwick by name"
    check_document_links(os.path.join(root, "usr/share/doc/krellwick"))
    checked(["appstreamcli", "validate", "--no-net", os.path.join(root, METAINFO)], "appstreamcli validate")
    checked(["mandoc", "-Tlint", "-W", "warning", os.path.join(root, "usr/share/man/man6/krellwick.6.gz")],
            "mandoc -Tlint")
    print("contents, conffile, desktop entry, metainfo and manual page: good")


def check_game(args, root, xvfb):
    """The unpacked game, started from an empty folder with the shipped config.ini as the
    player's own, finds its data beside itself and opens a window."""
    program = os.path.join(root, "usr/games/krellwick")
    data = os.path.realpath(os.path.join(root, "usr/share/games/krellwick"))
    own = tempfile.mkdtemp(prefix="krellwick-own-config-")
    try:
        os.mkdir(os.path.join(own, "krellwick"))
        shutil.copy(os.path.join(root, "etc/krellwick/config.ini"), os.path.join(own, "krellwick"))
        env = {"XDG_CONFIG_HOME": own}

        helped = run_to_end(program, ["--help"])
        assert helped.status == 0, "krellwick --help: %s: %s" % (helped.ending, helped.stderr)
        assert data + "/" in helped.stdout, "--help does not name the unpacked data folder:\n" + helped.stdout

        with running_game(args, xvfb, program=program, folder=tempfile.mkdtemp(prefix="krellwick-empty-"),
                          env=env) as game:
            game.wait_until("the intro", game.shows_intro)
            assert not game.full_screen(), "the shipped config.ini did not open a window"
            game.quit_with_escape()
            assert game.error_text() == "", game.error_text()
        print("the unpacked game found its data, opened a window and quit on ESC with 0")

        # Without its archive, the game names every folder it looked in.
        os.remove(os.path.join(data, "images.dat"))
        empty = tempfile.mkdtemp(prefix="krellwick-empty-")
        try:
            done = run_to_end(program, folder=empty, env=dict(xvfb.env(), **env))
        finally:
            shutil.rmtree(empty)
        assert done.status == 1, (done.ending, done.stderr)
        assert done.stderr == "krellwick: images.dat: not found in the working folder (%s), in the program's " \
                              "folder %s or in the data folder %s\n" % (
                                  os.path.realpath(empty), os.path.dirname(os.path.realpath(program)), data), \
            done.stderr
    finally:
        shutil.rmtree(own)


def test(args):
    out = tempfile.mkdtemp(prefix="krellwick-deb-out-")
    root = tempfile.mkdtemp(prefix="krellwick-unpacked-")
    xvfb = Xvfb()
    try:
        deb = build_deb.build(out, nocheck=True, jobs=min(8, len(os.sched_getaffinity(0))), quiet=True)
        print("built", os.path.basename(deb))
        check_lintian(deb)
        check_contents(deb, root)
        check_game(args, root, xvfb)
    finally:
        xvfb.close()
        shutil.rmtree(out, ignore_errors=True)
        shutil.rmtree(root, ignore_errors=True)


run(test)

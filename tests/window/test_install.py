# SPDX-License-Identifier: MIT
"""test_install.py: an install staged into a temporary folder (DESTDIR) gives the program in games/,
its data, its configuration, desktop entry, metainfo, icons and man page; started from anywhere, it
finds its data.  An install with --prefix reads its own configuration, says so in --help and its man
page, its desktop entry starts it by its path, and the uninstall takes away its files and the
folders it made, and nothing else.  No install leaves a file of its own in the build folder."""

import os
import shutil
import subprocess
import tempfile

from harness import run, running_game
from processes import PATIENCE, run_to_end
from x_server import Xvfb

ICON_SIZES = (16, 32, 48, 64, 128, 256)


class kept_install_records:
    """with kept_install_records(build): the build's install manifest and folder list as they were
    before, whatever the installs inside make of them: they belong to whatever real install was
    made from this build folder."""

    NAMES = ("install_manifest.txt", "install_folders.txt")

    def __init__(self, build):
        self.files = [os.path.join(build, name) for name in self.NAMES]

    def __enter__(self):
        self.had = [os.path.exists(f) for f in self.files]
        for f, had in zip(self.files, self.had):
            if had:
                shutil.copy2(f, f + ".kept-by-test")

    def __exit__(self, *exc):
        for f, had in zip(self.files, self.had):
            if had:
                os.replace(f + ".kept-by-test", f)
            elif os.path.exists(f):
                os.remove(f)
        return False


def install_outputs(build):
    """What installs may have left in the build folder besides their records: each file under a name
    that begins with "install", with its contents."""
    found = {}
    for name in os.listdir(build):
        path = os.path.join(build, name)
        if not name.startswith("install") or name in kept_install_records.NAMES:
            continue
        files = [path] if os.path.isfile(path) else [os.path.join(top, f) for top, _, names in os.walk(path)
                                                      for f in names]
        for f in files:
            found[os.path.relpath(f, build)] = open(f, "rb").read()
    return found


def desktop_entry(path):
    return dict(line.split("=", 1) for line in open(path).read().splitlines() if "=" in line)


def install(build, stage):
    """cmake --install staged into stage.  Staged, even the paths the build names as absolute
    (/etc/krellwick for an install in /usr) land inside stage."""
    with kept_install_records(build):
        subprocess.run(["cmake", "--install", build], check=True, capture_output=True, timeout=PATIENCE,
                       env=dict(os.environ, DESTDIR=stage))


def installed(stage):
    """Every installed file, by its path under the install's root."""
    return sorted("/" + os.path.relpath(os.path.join(top, name), stage)
                  for top, _, names in os.walk(stage) for name in names)


def one(files, ending):
    found = [f for f in files if f.endswith("/" + ending)]
    assert len(found) == 1, "the install has %s for %s" % (found or "nothing", ending)
    return found[0]


def everything_under(top):
    """Every folder (with a trailing /) and file under top, top included, by its path from top's parent."""
    parent = os.path.dirname(top)
    found = []
    for folder, _, files in os.walk(top):
        found.append(os.path.relpath(folder, parent) + "/")
        found += [os.path.relpath(os.path.join(folder, name), parent) for name in files]
    return sorted(found)


def configured_sysconf_dir(build):
    """The build's CMAKE_INSTALL_SYSCONFDIR, as its CMakeCache.txt holds it."""
    for line in open(os.path.join(build, "CMakeCache.txt")):
        if line.startswith("CMAKE_INSTALL_SYSCONFDIR:"):
            return line.split("=", 1)[1].strip()
    return "etc"


def check_prefix_install(args, xvfb):
    """cmake --install --prefix P, as the README suggests for ~/.local: the program reads P's own
    config.ini, --help and the man page name P's folders, and the uninstall leaves only what was there
    before (a folder made in advance) and what the player put there since."""
    # A build that names its configuration's folder itself (the package's build: /etc) installs
    # there whatever the prefix: the install would write into the machine's own /etc.
    sysconf = configured_sysconf_dir(args.build)
    if os.path.isabs(sysconf):
        print("prefix install: not tried, the build puts the configuration in %s itself" % sysconf)
        return
    base = tempfile.mkdtemp(prefix="krellwick-prefix-")
    prefix = os.path.join(os.path.realpath(base), "pfx")
    os.makedirs(os.path.join(prefix, "share", "applications"))   # there before the install
    no_own = tempfile.mkdtemp(prefix="krellwick-no-own-config-")
    try:
        with kept_install_records(args.build):
            subprocess.run(["cmake", "--install", args.build, "--prefix", prefix], check=True,
                           capture_output=True, timeout=PATIENCE)
            program = os.path.join(prefix, "games", "krellwick")
            # The program's own system config.ini, not the tests' stand-in for the machine's.
            own_place = {"KRELLWICK_TEST_SYSTEM_CONFIG": ""}
            # Its games/ is on no PATH: the menu starts it by its path.
            entry = desktop_entry(os.path.join(prefix, "share", "applications", "krellwick.desktop"))
            assert entry["Exec"] == program, entry

            help_text = run_to_end(program, ["--help"], env=dict(os.environ, **own_place)).stdout
            for folder in (prefix + "/etc/krellwick/", prefix + "/share/games/krellwick/"):
                assert "  " + folder + "\n" in help_text, "--help does not name %s:\n%s" % (folder, help_text)
            if shutil.which("man"):
                page = subprocess.run(["man", "-l", os.path.join(prefix, "share/man/man6/krellwick.6")],
                                      capture_output=True, text=True, timeout=PATIENCE,
                                      env=dict(os.environ, MANWIDTH="250")).stdout
                for path in (prefix + "/etc/krellwick/config.ini", prefix + "/share/games/krellwick"):
                    assert path in page, "the installed man page does not name " + path

            # The installed config.ini, the only one there is, asks for a window.
            elsewhere = tempfile.mkdtemp(prefix="krellwick-elsewhere-")
            with running_game(args, xvfb, program=program, folder=elsewhere,
                              env=dict(own_place, XDG_CONFIG_HOME=no_own)) as game:
                assert not game.full_screen(), "the prefix install did not read its own config.ini"
                game.quit_with_escape()
                assert game.error_text() == "", game.error_text()

            # The player puts an icon theme file of his own into a folder the install made.
            theme = os.path.join(prefix, "share", "icons", "hicolor", "index.theme")
            with open(theme, "w") as out:
                out.write("[Icon Theme]\n")
            subprocess.run(["cmake", "--build", args.build, "--target", "uninstall"], check=True,
                           capture_output=True, timeout=PATIENCE)
        left = everything_under(prefix)
        wanted = ["pfx/", "pfx/share/", "pfx/share/applications/", "pfx/share/icons/",
                  "pfx/share/icons/hicolor/", "pfx/share/icons/hicolor/index.theme"]
        assert left == wanted, "the uninstall left %s" % left
        print("prefix install: its own config.ini, --help, man page and desktop entry; the uninstall left only",
              wanted)
    finally:
        shutil.rmtree(base, ignore_errors=True)
        shutil.rmtree(no_own, ignore_errors=True)


def test(args):
    stage = tempfile.mkdtemp(prefix="krellwick-install-")
    own = tempfile.mkdtemp(prefix="krellwick-own-config-")
    xvfb = Xvfb()
    try:
        before = install_outputs(args.build)
        install(args.build, stage)
        files = installed(stage)
        place = {ending: stage + one(files, ending) for ending in
                 ["games/krellwick", "share/games/krellwick/images.dat", "etc/krellwick/config.ini",
                  "share/games/krellwick/levels_0_to_2.rec",
                  "share/applications/krellwick.desktop",
                  "share/metainfo/io.github.krellwick.Krellwick.metainfo.xml", "share/man/man6/krellwick.6"]
                 + ["share/icons/hicolor/%dx%d/apps/krellwick.png" % (n, n) for n in ICON_SIZES]}
        program_path = place["games/krellwick"]
        prefix = os.path.dirname(os.path.dirname(program_path))
        assert place["share/games/krellwick/images.dat"].startswith(prefix + "/"), files
        with open(program_path, "rb") as program:
            assert program.read(4) == b"\x7fELF", "games/krellwick is not the program itself"
        assert not any("/lib/games/" in f for f in files), "the install still has lib/games/"

        # The desktop entry names the program by its path but for /usr, whose games/ is on PATH.
        entry = desktop_entry(place["share/applications/krellwick.desktop"])
        staged_prefix = "/" + os.path.relpath(prefix, stage)
        assert entry["Exec"] == ("krellwick" if staged_prefix == "/usr" else staged_prefix + "/games/krellwick"), \
            entry
        assert entry["Icon"] == "krellwick", entry
        assert "Game;" in entry["Categories"] and "ActionGame;" in entry["Categories"], entry

        if shutil.which("man"):
            page = subprocess.run(["man", "-l", place["share/man/man6/krellwick.6"]],
                                  capture_output=True, text=True, timeout=PATIENCE,
                                  env=dict(os.environ, MANWIDTH="250"))
            assert page.returncode == 0 and "KEYS AND BUTTONS" in page.stdout, page.stderr
            assert "XDG_CONFIG_HOME/krellwick/config.ini" in page.stdout, "the man page names no own config.ini"

        # Started from an empty folder, the program finds its data beside itself,
        # and the player's own config.ini (a copy of the installed one) opens a window.
        os.mkdir(os.path.join(own, "krellwick"))
        shutil.copy(place["etc/krellwick/config.ini"], os.path.join(own, "krellwick"))
        elsewhere = tempfile.mkdtemp(prefix="krellwick-elsewhere-")
        with running_game(args, xvfb, program=program_path, folder=elsewhere,
                          env={"XDG_CONFIG_HOME": own}) as game:
            assert not game.full_screen(), "the installed config.ini did not open a window"
            game.wait_until("the intro", game.shows_intro)
            game.quit_with_escape()
            assert game.error_text() == "", game.error_text()

        check_prefix_install(args, xvfb)
        # The build's own man page (an install from it makes one) never names a staged or
        # temporary prefix.
        after = install_outputs(args.build)
        changed = sorted(name for name in set(after) | set(before) if after.get(name) != before.get(name))
        assert not changed, "the installs left %s in the build folder" % changed
    finally:
        xvfb.close()
        shutil.rmtree(stage, ignore_errors=True)
        shutil.rmtree(own, ignore_errors=True)


run(test)

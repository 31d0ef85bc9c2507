#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""build_deb.py: builds the Debian package from a copy of the source tree and puts the .deb files
and the build's .buildinfo and .changes into one folder (build-deb/ unless told).

dpkg-buildpackage writes its results into the parent of the tree it builds and leaves its work
in debian/ and obj-*/; building a copy in a temporary folder keeps both the tree and its parent
clean.  The copy holds the files git knows (committed or not, less what .gitignore leaves out),
or, outside a git checkout, the tree without its build folders.

  tools/build_deb.py [--out FOLDER] [--nocheck] [--jobs N]     prints the path of the .deb
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEFT_OUT = ("build", "out", "obj-", ".git")   # top-level names beginning so, outside git


def source_files():
    """The tree's files, as paths relative to SOURCE."""
    if os.path.isdir(os.path.join(SOURCE, ".git")) or os.path.isfile(os.path.join(SOURCE, ".git")):
        listed = subprocess.run(["git", "-C", SOURCE, "ls-files", "-z", "--cached", "--others",
                                 "--exclude-standard"], capture_output=True, check=False)
        if listed.returncode == 0:
            names = [n.decode() for n in listed.stdout.split(b"\0") if n]
            # A file deleted in the tree but not yet in git is left out, as it is gone.
            return [n for n in names if os.path.lexists(os.path.join(SOURCE, n))]
    files = []
    for top, folders, names in os.walk(SOURCE):
        if top == SOURCE:
            folders[:] = [f for f in folders if not f.startswith(LEFT_OUT)]
        files += [os.path.relpath(os.path.join(top, n), SOURCE) for n in names]
    return files


def copy_tree(into):
    for name in source_files():
        source, target = os.path.join(SOURCE, name), os.path.join(into, name)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if os.path.islink(source):
            os.symlink(os.readlink(source), target)
        else:
            shutil.copy2(source, target)


def build(out, nocheck=False, jobs=None, quiet=False):
    """Builds the package; returns the path of krellwick's own .deb in out."""
    os.makedirs(out, exist_ok=True)
    for old in glob.glob(os.path.join(out, "krellwick*_*.*")):
        os.remove(old)
    env = dict(os.environ)
    options = [o for o in env.get("DEB_BUILD_OPTIONS", "").split() if not o.startswith("parallel=")]
    profiles = env.get("DEB_BUILD_PROFILES", "").split()
    if nocheck:
        options.append("nocheck")
        profiles.append("nocheck")
    options.append("parallel=%d" % (jobs or os.cpu_count() or 2))
    env["DEB_BUILD_OPTIONS"] = " ".join(dict.fromkeys(options))
    if profiles:
        env["DEB_BUILD_PROFILES"] = " ".join(dict.fromkeys(profiles))
    work = tempfile.mkdtemp(prefix="krellwick-deb-")
    try:
        tree = os.path.join(work, "krellwick")
        copy_tree(tree)
        # The build's own output goes to standard error (or is kept, when quiet), so that
        # standard output carries only the .deb's path.
        log = subprocess.run(["dpkg-buildpackage", "-us", "-uc", "-b"], cwd=tree, env=env,
                             stdout=subprocess.PIPE if quiet else sys.stderr,
                             stderr=subprocess.STDOUT if quiet else None, text=True)
        if log.returncode != 0:
            if quiet:
                sys.stdout.write(log.stdout[-20000:])
            raise RuntimeError("dpkg-buildpackage failed with status %d" % log.returncode)
        made = [n for n in os.listdir(work) if n.endswith((".deb", ".ddeb", ".buildinfo", ".changes"))]
        for name in made:
            shutil.move(os.path.join(work, name), os.path.join(out, name))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    debs = [n for n in made if n.startswith("krellwick_") and n.endswith(".deb")]
    if len(debs) != 1:
        raise RuntimeError("dpkg-buildpackage made %s, not one krellwick_*.deb" % made)
    return os.path.join(out, debs[0])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(SOURCE, "build-deb"),
                        help="where the .deb lands (default: build-deb/ in the tree)")
    parser.add_argument("--nocheck", action="store_true",
                        help="leave out the tests (DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES nocheck)")
    parser.add_argument("--jobs", type=int, help="parallel build jobs (default: every core)")
    args = parser.parse_args()
    try:
        deb = build(os.path.abspath(args.out), args.nocheck, args.jobs)
    except RuntimeError as failure:
        print("build_deb.py:", failure, file=sys.stderr)
        sys.exit(1)
    print(deb)


if __name__ == "__main__":
    main()

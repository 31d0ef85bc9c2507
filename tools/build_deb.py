#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""build_deb.py: builds the Debian package from a copy of the source tree and puts the .deb files
and the build's .buildinfo and .changes into one folder (build-deb/ unless told); makes the source
package the same way.

dpkg-buildpackage writes its results into the parent of the tree it builds and leaves its work
in debian/ and obj-*/; building a copy in a temporary folder keeps both the tree and its parent
clean.  The copy holds the files git knows (committed or not, less what .gitignore leaves out),
or, outside a git checkout, the tree without its build folders.

  tools/build_deb.py [--out FOLDER] [--nocheck] [--jobs N] [--log FILE]
                                prints the path of the .deb; FILE gets the build's whole output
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


def package_env(nocheck=False, jobs=None, base=None):
    """The environment of a package build: base (the process's own unless given) with the build
    options and profiles that nocheck and jobs ask for."""
    env = dict(os.environ if base is None else base)
    options = [o for o in env.get("DEB_BUILD_OPTIONS", "").split() if not o.startswith("parallel=")]
    profiles = env.get("DEB_BUILD_PROFILES", "").split()
    if nocheck:
        options.append("nocheck")
        profiles.append("nocheck")
    options.append("parallel=%d" % (jobs or os.cpu_count() or 2))
    env["DEB_BUILD_OPTIONS"] = " ".join(dict.fromkeys(options))
    if profiles:
        env["DEB_BUILD_PROFILES"] = " ".join(dict.fromkeys(profiles))
    return env


def run_logged(command, cwd, env, log=None, quiet=False, umask=None):
    """Runs command, its output (standard output and error as one) going to standard error, or
    kept when quiet, and to the file log when given; raises RuntimeError when it fails."""
    kept = []
    sink = open(log, "wb") if log else None
    try:
        with subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT,
                              preexec_fn=(lambda: os.umask(umask)) if umask is not None else None) as run:
            for line in run.stdout:
                if sink:
                    sink.write(line)
                if quiet:
                    kept.append(line)
                else:
                    sys.stderr.buffer.write(line)
                    sys.stderr.flush()
    finally:
        if sink:
            sink.close()
    if run.returncode != 0:
        if quiet:
            sys.stdout.write(b"".join(kept)[-20000:].decode(errors="replace"))
        raise RuntimeError("%s failed with status %d" % (command[0], run.returncode))


def take_results(work, out, endings):
    """Moves the files of work whose names end so into out; returns their names."""
    made = [n for n in os.listdir(work) if n.endswith(endings)]
    for name in made:
        shutil.move(os.path.join(work, name), os.path.join(out, name))
    return made


def krellwick_deb(made, out, what):
    """The path in out of krellwick's own .deb among the names made; RuntimeError, naming what made
    them, unless there is exactly one."""
    debs = [n for n in made if n.startswith("krellwick_") and n.endswith(".deb")]
    if len(debs) != 1:
        raise RuntimeError("%s made %s, not one krellwick_*.deb" % (what, made))
    return os.path.join(out, debs[0])


def clear_results(out):
    os.makedirs(out, exist_ok=True)
    for old in glob.glob(os.path.join(out, "krellwick*_*.*")):
        os.remove(old)


def build(out, nocheck=False, jobs=None, quiet=False, log=None):
    """Builds the package; returns the path of krellwick's own .deb in out.  log, when given,
    names a file that gets the whole build's output."""
    clear_results(out)
    env = package_env(nocheck, jobs)
    work = tempfile.mkdtemp(prefix="krellwick-deb-")
    try:
        tree = os.path.join(work, "krellwick")
        copy_tree(tree)
        # The build's own output goes to standard error (or is kept, when quiet), so that
        # standard output carries only the .deb's path.
        run_logged(["dpkg-buildpackage", "-us", "-uc", "-b"], tree, env, log, quiet)
        made = take_results(work, out, (".deb", ".ddeb", ".buildinfo", ".changes"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return krellwick_deb(made, out, "dpkg-buildpackage")


def build_source(out, nocheck=False, quiet=False, log=None):
    """Makes the source package (.dsc, its tarball, the source .buildinfo and .changes) into out;
    returns the path of the .dsc."""
    os.makedirs(out, exist_ok=True)
    work = tempfile.mkdtemp(prefix="krellwick-source-")
    try:
        tree = os.path.join(work, "krellwick")
        copy_tree(tree)
        run_logged(["dpkg-buildpackage", "-us", "-uc", "-S"], tree, package_env(nocheck), log, quiet)
        made = take_results(work, out, (".dsc", ".tar.xz", ".tar.gz", "_source.buildinfo",
                                        "_source.changes"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    dscs = [n for n in made if n.endswith(".dsc")]
    if len(dscs) != 1:
        raise RuntimeError("dpkg-buildpackage -S made %s, not one .dsc" % made)
    return os.path.join(out, dscs[0])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(SOURCE, "build-deb"),
                        help="where the .deb lands (default: build-deb/ in the tree)")
    parser.add_argument("--nocheck", action="store_true",
                        help="leave out the tests (DEB_BUILD_OPTIONS and DEB_BUILD_PROFILES nocheck)")
    parser.add_argument("--jobs", type=int, help="parallel build jobs (default: every core)")
    parser.add_argument("--log", help="a file for the build's whole output, as well")
    args = parser.parse_args()
    try:
        deb = build(os.path.abspath(args.out), args.nocheck, args.jobs,
                    log=os.path.abspath(args.log) if args.log else None)
    except RuntimeError as failure:
        print("build_deb.py:", failure, file=sys.stderr)
        sys.exit(1)
    print(deb)


if __name__ == "__main__":
    main()

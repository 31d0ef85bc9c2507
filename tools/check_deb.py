#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""check_deb.py: builds the Debian package and checks it as a Debian maintainer would before an
upload; ./build.sh deb runs it.

  1. the binary package, built from a copy of the tree (with the tests, unless told nocheck), its
     build's whole output kept in FOLDER/krellwick_<version>_<arch>.build; lintian on the .deb;
     appstreamcli validate --pedantic on its metainfo;
  2. blhc on that build's output: every compile and link command whole, with the hardening flags;
  3. the source package (.dsc, tarball, source .changes); lintian on the .dsc and the .changes;
  4. the binary package built again from the source package after dpkg-source -x, in another
     folder, with the clock a year and a month ahead (faketime), another umask, locale, time zone
     and number of jobs, and without the tests; the two .deb files must be the same, byte for
     byte (diffoscope shows how they differ, when it is installed); blhc on that build too;
  5. autopkgtest: the package's own tests (debian/tests/) against the installed .deb, on this very
     machine (its null runner installs the package; it is purged again afterwards unless it was
     installed before).

Every check runs and reports, whatever the others gave; the run fails if any failed.  Nothing is
left in the tree: the results land in FOLDER (build-deb/ unless told), the second build's in
FOLDER/rebuild/.

  tools/check_deb.py [--out FOLDER] [--nocheck] [--jobs N]
"""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

import build_deb

# The second build's clock runs this far ahead, as a build a year and a month later would.
CLOCK_AHEAD = "+397d"


def say(line):
    print("check_deb.py: " + line, flush=True)


def run(command, what, **kwargs):
    """Runs a check's command, its output shown; whether it passed."""
    done = subprocess.run(command, **kwargs)
    if done.returncode != 0:
        say("%s failed (status %d)" % (what, done.returncode))
    return done.returncode == 0


def lintian(paths, what):
    return run(["lintian", "--fail-on", "error,warning", "--display-info"] + paths, "lintian on " + what)


def blhc(log):
    # hardening=+all asks for bindnow too, which blhc checks only when told; PIE is the
    # compiler's default here, and blhc knows it from the log's architecture.
    done = subprocess.run(["blhc", "--bindnow", log], capture_output=True, text=True)
    report = (done.stdout + done.stderr).strip()
    if done.returncode != 0 or report:
        say("blhc on %s (status %d):\n%s" % (os.path.basename(log), done.returncode, report))
        return False
    return True


# What AppStream's pedantic validation may say of the metainfo: its ID has capitals, as
# reverse-DNS IDs commonly do; an ID once published stays, for software centres know the game by it.
APPSTREAM_KNOWN = ("cid-contains-uppercase-letter",)


def appstream_pedantic(deb):
    """appstreamcli validate --pedantic on the packaged metainfo: no note but the known ones."""
    root = tempfile.mkdtemp(prefix="krellwick-metainfo-")
    try:
        subprocess.run(["dpkg-deb", "-x", deb, root], check=True)
        metainfo = glob.glob(os.path.join(root, "usr/share/metainfo/*.metainfo.xml"))
        done = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net", "--no-color"] + metainfo,
                              capture_output=True, text=True)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    notes = [line for line in done.stdout.splitlines() if line[:2] in ("E:", "W:", "I:", "P:")]
    unknown = [line for line in notes if line.split()[2] not in APPSTREAM_KNOWN]
    if done.returncode != 0 or unknown or len(metainfo) != 1:
        say("appstreamcli validate --pedantic on %s (status %d):\n%s" %
            (metainfo, done.returncode, done.stdout + done.stderr))
        return False
    return True


def other_environment(jobs):
    """What the second build changes against this process: its umask, locale, time zone and jobs;
    each differs from this process's own."""
    mask = os.umask(0o022)
    os.umask(mask)
    locale = os.environ.get("LC_ALL") or os.environ.get("LANG") or "C"
    env = {name: value for name, value in os.environ.items()
           if not name.startswith("LC_") and name not in ("LANG", "LANGUAGE", "TZ")}
    # C.UTF-8 and a time zone given by its offset need no locale or zone data to be installed.
    env["LC_ALL"] = "C" if locale in ("C.UTF-8", "C.utf8") else "C.UTF-8"
    env["TZ"] = "XST-14" if os.environ.get("TZ") != "XST-14" else "YST+12"
    return {"umask": 0o002 if mask != 0o002 else 0o022, "env": env,
            "jobs": max(1, jobs // 2) if jobs > 1 else 2}


def rebuild_from_source(dsc, out, jobs, log):
    """Unpacks the source package with dpkg-source -x and builds it again, without the tests and
    with another time, folder, umask, locale, time zone and number of jobs; returns the .deb."""
    other = other_environment(jobs)
    say("the second build: from the source package, the clock %s days ahead, umask %04o, LC_ALL=%s, "
        "TZ=%s, %d jobs, no tests" % (CLOCK_AHEAD[1:-1], other["umask"], other["env"]["LC_ALL"],
                                      other["env"]["TZ"], other["jobs"]))
    build_deb.clear_results(out)
    work = tempfile.mkdtemp(prefix="krellwick-rebuild-")
    try:
        # Another name and another depth than the first build's folder.
        tree = os.path.join(work, "unpacked", "krellwick-from-source")
        os.mkdir(os.path.dirname(tree))
        env = build_deb.package_env(nocheck=True, jobs=other["jobs"], base=other["env"])
        build_deb.run_logged(["dpkg-source", "-x", dsc, tree], work, env, quiet=True)
        say("unpacked %s with dpkg-source -x" % os.path.basename(dsc))
        build_deb.run_logged(["faketime", "-f", CLOCK_AHEAD, "dpkg-buildpackage", "-us", "-uc", "-b"],
                             tree, env, log, quiet=True, umask=other["umask"])
        made = build_deb.take_results(os.path.dirname(tree), out, (".deb", ".buildinfo", ".changes"))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return build_deb.krellwick_deb(made, out, "the second build")


def same_package(first, second):
    """Whether the two .deb files are the same, byte for byte; how they differ when not."""
    if open(first, "rb").read() == open(second, "rb").read():
        return True
    say("the two builds differ: %s and %s" % (first, second))
    if shutil.which("diffoscope"):
        subprocess.run(["diffoscope", "--text", "-", first, second])
    else:
        say("install diffoscope (or diffoscope-minimal) to see how")
    return False


def installed_version(package):
    done = subprocess.run(["dpkg-query", "-W", "-f=${Status} ${Version}", package],
                          capture_output=True, text=True)
    return done.stdout.split()[-1] if "install ok installed" in done.stdout else None


def autopkgtest(deb, dsc, out):
    """The package's own tests against the .deb, installed on this machine; the package is purged
    afterwards unless a krellwick was installed before."""
    as_root = [] if os.geteuid() == 0 else ["sudo"]
    before = installed_version("krellwick")
    results = os.path.join(out, "autopkgtest")
    # The last run's results are root's when it ran through sudo; autopkgtest wants the folder new.
    subprocess.run(as_root + ["rm", "-rf", results], check=True)
    try:
        # -B: the tests use the .deb given, not binaries built from the source package again.
        return run(as_root + ["autopkgtest", "-B", "--output-dir", results, deb, dsc, "--", "null"],
                   "autopkgtest")
    finally:
        if before is None and installed_version("krellwick"):
            subprocess.run(as_root + ["dpkg", "--purge", "krellwick"], stdout=subprocess.DEVNULL)
        elif before:
            say("krellwick %s was installed before; the one just built and tested stays installed" % before)


def check(out, nocheck, jobs):
    """Every check, each reported; the names of those that failed."""
    failed = []

    def outcome(name, passed):
        say("%s: %s" % (name, "passed" if passed else "FAILED"))
        if not passed:
            failed.append(name)
        return passed

    version = subprocess.run(["dpkg-parsechangelog", "-S", "Version"], cwd=build_deb.SOURCE,
                             capture_output=True, text=True, check=True).stdout.strip()
    arch = subprocess.run(["dpkg-architecture", "-q", "DEB_HOST_ARCH"], capture_output=True, text=True,
                          check=True).stdout.strip()
    log = os.path.join(out, "krellwick_%s_%s.build" % (version, arch))
    deb = dsc = None
    try:
        deb = build_deb.build(out, nocheck, jobs, log=log)
        say("built %s%s; its build's output is in %s" % (deb, " without the tests" if nocheck else "", log))
    except RuntimeError as failure:
        outcome("the binary package's build", False)
        say(str(failure))
    if deb:
        outcome("lintian on the .deb", lintian([deb], "the .deb"))
        outcome("appstreamcli validate --pedantic", appstream_pedantic(deb))
    # A build that failed in its tests has compiled everything already: its log still counts.
    if os.path.exists(log):
        outcome("blhc on the build's output", blhc(log))

    try:
        dsc = build_deb.build_source(out, nocheck, quiet=True)
        changes = dsc[:-len(".dsc")] + "_source.changes"
        say("made the source package %s and %s" % (dsc, changes))
        outcome("lintian on the source package", lintian([dsc, changes], "the .dsc and the .changes"))
    except RuntimeError as failure:
        outcome("the source package", False)
        say(str(failure))

    if dsc:
        again = os.path.join(out, "rebuild")
        log_again = os.path.join(again, os.path.basename(log))
        try:
            second = rebuild_from_source(dsc, again, jobs, log_again)
            say("built %s from the source package" % second)
            outcome("the build from the source package", True)
            if deb:
                outcome("the same .deb from both builds", same_package(deb, second))
            else:
                say("the same .deb from both builds: not compared, the first build made none")
        except RuntimeError as failure:
            say(str(failure))
            outcome("the build from the source package", False)
        if os.path.exists(log_again):
            outcome("blhc on the second build's output", blhc(log_again))

    if deb and dsc:
        outcome("autopkgtest", autopkgtest(deb, dsc, out))
    else:
        say("autopkgtest: not run, without a .deb and a source package")
    return failed


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(build_deb.SOURCE, "build-deb"),
                        help="where the results land (default: build-deb/ in the tree)")
    parser.add_argument("--nocheck", action="store_true", help="leave the tests out of the first build")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="parallel build jobs")
    args = parser.parse_args()
    out = os.path.abspath(args.out)
    # build_deb.build clears the last run's results from out before it writes anything there.
    failed = check(out, args.nocheck, args.jobs)
    if failed:
        say("FAILED: " + ", ".join(failed))
        sys.exit(1)
    say("every check passed; install the package with: sudo apt install %s" %
        glob.glob(os.path.join(out, "krellwick_*.deb"))[0])


if __name__ == "__main__":
    main()

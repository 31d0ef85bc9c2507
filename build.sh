#!/bin/sh
# SPDX-License-Identifier: MIT
# build.sh: sets up a Debian machine for Krellwick, builds it, and plays it or runs its tests.
#
#   ./build.sh play          install what is missing, build, start the game
#   ./build.sh test          install what is missing, build (normal and sanitizer), run every test
#   ./build.sh bench [args]  install what is missing, build, run the benchmarks; args go to
#                            Google Benchmark (--benchmark_filter=tick, --benchmark_repetitions=5)
#   ./build.sh screenshots   build, play the game under Xvfb and renew docs/screenshots/
#   ./build.sh deb           install the packaging tools, build the Debian package into build-deb/
#                            (with its tests; DEB_BUILD_OPTIONS=nocheck leaves them out), run lintian
#
# Packages come from Debian through apt-get, as root or through sudo.
set -eu

cd "$(dirname "$0")"

packages="build-essential cmake pkg-config liballegro4-dev libpng-dev libgtest-dev libbenchmark-dev
python3 xvfb xdotool x11-apps x11-utils"

# The package build and the checks of the package (the tests build it too).
packaging_tools="debhelper dpkg-dev lintian appstream desktop-file-utils mandoc man-db"

install_missing() {
    missing=""
    for p in $packages; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing="$missing $p"
        fi
    done
    [ -z "$missing" ] && return 0
    echo "build.sh: installing$missing"
    if [ "$(id -u)" -eq 0 ]; then
        as_root=""
    elif command -v sudo >/dev/null 2>&1; then
        as_root="sudo"
    else
        echo "build.sh: these packages are missing and neither root nor sudo is at hand:$missing" >&2
        exit 1
    fi
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    # shellcheck disable=SC2086
    $as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

jobs=$(nproc 2>/dev/null || echo 2)

build() {
    folder=$1
    shift
    cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$folder" -j "$jobs"
}

case "${1:-}" in
play)
    install_missing
    build build
    cd build
    exec ./krellwick
    ;;
test)
    packages="$packages $packaging_tools"
    install_missing
    build build
    build build-asan -DKRELLWICK_SANITIZE=ON -DKRELLWICK_BENCH=OFF -DKRELLWICK_PACKAGE_TESTS=OFF
    (cd build && ctest -j "$jobs" --output-on-failure)
    (cd build-asan && ctest -j "$jobs" --output-on-failure)
    ;;
bench)
    shift
    install_missing
    build build
    if [ ! -x build/bench/krellwick_bench ]; then
        echo "build.sh: no benchmarks were built: CMake did not find Google Benchmark (libbenchmark-dev)" >&2
        exit 1
    fi
    exec ./build/bench/krellwick_bench "$@"
    ;;
screenshots)
    install_missing
    build build
    python3 tools/screenshots.py --program build/krellwick --build build
    ;;
deb)
    packages="$packages $packaging_tools"
    install_missing
    case " ${DEB_BUILD_OPTIONS:-} " in
    *" nocheck "*) check="--nocheck" ;;
    *) check="" ;;
    esac
    deb=$(python3 tools/build_deb.py --out build-deb --jobs "$jobs" $check)
    lintian --fail-on error,warning --display-info "$deb"
    echo "build.sh: built $deb; install it with: sudo apt install $deb"
    ;;
*)
    echo "usage: ./build.sh play | test | bench | screenshots | deb" >&2
    exit 2
    ;;
esac

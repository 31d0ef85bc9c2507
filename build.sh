#!/bin/sh
# SPDX-License-Identifier: MIT
# build.sh: sets up a Debian machine for Krellwick, builds it, and plays it or runs its tests.
#
#   ./build.sh play          install what building and playing need, build, start the game
#   ./build.sh test          also the test tools; check the style, build (normal and sanitizer),
#                            run every test in both, at once; fails if the style or either pass
#                            failed
#   ./build.sh bench [args]  also Google Benchmark; build, run the benchmarks; args go to
#                            Google Benchmark (--benchmark_filter=tick, --benchmark_repetitions=5)
#   ./build.sh screenshots   build, and renew docs/screenshots/: the frames of a fixed recording
#                            at the ticks docs/screenshots/screenshots.txt names
#   ./build.sh deb           also the packaging tools; build the Debian package into build-deb/
#                            (with its tests; DEB_BUILD_OPTIONS=nocheck leaves them out) and the
#                            source package, build it again from that, and check: lintian, blhc,
#                            both builds the same byte for byte, autopkgtest; fails if any failed
#
# Packages come from Debian through apt-get, as root or through sudo, and only those the
# command needs: a player's machine gets no test or benchmark tools.
set -eu

cd "$(dirname "$0")"

# Building and playing: the compiler, CMake, Allegro 4 (with its dat tool) and libpng for px2img.
play_packages="build-essential cmake pkg-config liballegro4-dev libpng-dev"
# The window tests: Python, a private X server, xdotool, xwd (x11-apps),
# xprop and xwininfo (x11-utils).
window_packages="python3 xvfb xdotool x11-apps x11-utils"
# The locale test compiles locales with a decimal comma from the definitions in locales; the
# recording reader's fuzz target is built with clang and its libFuzzer runtime.
fuzz_packages="clang libclang-rt-14-dev"
test_packages="$play_packages libgtest-dev clang-format $window_packages locales $fuzz_packages"
bench_packages="$play_packages libbenchmark-dev"

# The package build and the checks of the package (the tests build it too).
packaging_tools="debhelper dpkg-dev ninja-build lintian appstream desktop-file-utils mandoc man-db"
# What ./build.sh deb checks the package with: the build log's hardening flags (blhc), a second
# build at another time (faketime), and the package's own tests against the installed package
# (autopkgtest; the tests play the game under xvfb-run, which needs xauth, and press keys with
# xdotool).  diffoscope, when installed, shows how two builds differ; it is not needed.
package_check_tools="blhc faketime autopkgtest xauth xvfb xdotool"

# install_missing PACKAGE...
install_missing() {
    missing=""
    for p in "$@"; do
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

# The package lists are split into words on purpose.
# shellcheck disable=SC2086
case "${1:-}" in
play)
    install_missing $play_packages
    build build -DKRELLWICK_TESTS=OFF -DKRELLWICK_BENCH=OFF
    cd build
    exec ./krellwick
    ;;
test)
    install_missing $test_packages $packaging_tools
    # One style, checked: a file that differs from .clang-format fails the run.
    format=0
    tools/check_format.sh || format=1
    # The two builds at once: each leaves the processors idle at times (configuring, linking), and
    # the sanitizer build's output is kept for after the plain one's.
    asan_log=$(mktemp)
    resources=$(mktemp)
    trap 'rm -f "$resources" "$asan_log"' EXIT
    build build-asan -DKRELLWICK_TESTS=ON -DKRELLWICK_SANITIZE=ON -DKRELLWICK_BENCH=OFF \
        -DKRELLWICK_PACKAGE_TESTS=OFF > "$asan_log" 2>&1 &
    asan_build=$!
    build build -DKRELLWICK_TESTS=ON -DKRELLWICK_BENCH=ON
    wait "$asan_build" || { cat "$asan_log"; echo "build.sh: the sanitizer build failed" >&2; exit 1; }
    # Each pass's headless tests share the processors; its window tests, which mostly wait for the
    # program they drive, run many more at once (tests/CMakeLists.txt gives each test its kind).
    # The two passes run at the same time, the sanitizer pass's report kept for after the plain
    # one's; both report whatever the other gave, and the run fails if either failed.
    displays=$((2 * jobs + 4))
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpus": [{"id": "0", "slots": %d}], "displays": [{"id": "0", "slots": %d}]}]}\n' \
        "$((jobs > 2 ? jobs : 2))" "$displays" > "$resources"
    passes="-j $((jobs + displays)) --resource-spec-file $resources --output-on-failure"
    plain=0
    sanitized=0
    (cd build-asan && ctest $passes > ctest.log 2>&1) &
    sanitizer_pass=$!
    (cd build && ctest $passes) || plain=1
    wait "$sanitizer_pass" || sanitized=1
    echo "build.sh: the sanitizer pass:"
    cat build-asan/ctest.log
    echo "build.sh: style $( [ $format -eq 0 ] && echo clean || echo DIFFERS ), plain pass $( [ $plain -eq 0 ] && echo passed || echo FAILED ), sanitizer pass $( [ $sanitized -eq 0 ] && echo passed || echo FAILED )"
    [ $format -eq 0 ] && [ $plain -eq 0 ] && [ $sanitized -eq 0 ]
    ;;
bench)
    shift
    install_missing $bench_packages
    build build -DKRELLWICK_TESTS=OFF -DKRELLWICK_BENCH=ON
    if [ ! -x build/bench/krellwick_bench ]; then
        echo "build.sh: no benchmarks were built: CMake did not find Google Benchmark (libbenchmark-dev)" >&2
        exit 1
    fi
    exec ./build/bench/krellwick_bench "$@"
    ;;
screenshots)
    install_missing $play_packages
    build build -DKRELLWICK_TESTS=OFF -DKRELLWICK_BENCH=OFF
    build/screenshots build/images.dat docs/screenshots/screenshots.txt docs/screenshots
    ;;
deb)
    # The package's own build runs the tests unless told nocheck.
    case " ${DEB_BUILD_OPTIONS:-} " in
    *" nocheck "*) check="--nocheck" deb_packages="$play_packages python3" ;;
    *) check="" deb_packages="$test_packages" ;;
    esac
    install_missing $deb_packages $packaging_tools $package_check_tools
    # Builds it twice (from the tree and from the source package) and checks both builds and
    # the package: lintian, blhc, byte for byte the same, autopkgtest (tools/check_deb.py).
    exec python3 tools/check_deb.py --out build-deb --jobs "$jobs" $check
    ;;
*)
    echo "usage: ./build.sh play | test | bench | screenshots | deb" >&2
    exit 2
    ;;
esac

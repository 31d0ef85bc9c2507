#!/bin/sh
# SPDX-License-Identifier: MIT
# fuzz_recording.sh: a long, coverage-guided fuzz run of the recording reader with clang's libFuzzer,
# under the address and undefined-behaviour sanitizers.
#
#   tools/fuzz_recording.sh [SECONDS]     (600 unless given; needs clang and libclang-rt-14-dev)
#
# Builds build-fuzz/ with clang, starts from the recordings in tests/recordings/ and keeps what
# it finds in build-fuzz/corpus/; a crash leaves its input in build-fuzz/ as crash-*.  The
# suite's own short run is the test fuzz_recording.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:-600}
CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKRELLWICK_SANITIZE=ON \
    -DKRELLWICK_FUZZ=ON -DKRELLWICK_TESTS=OFF -DKRELLWICK_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_recording
mkdir -p build-fuzz/corpus
cp tests/recordings/*.rec build-fuzz/corpus/
cd build-fuzz
exec ./fuzz_recording -max_total_time="$seconds" -max_len=65536 -timeout=10 -rss_limit_mb=2048 corpus

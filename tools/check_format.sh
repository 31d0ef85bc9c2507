#!/bin/sh
# SPDX-License-Identifier: MIT
# check_format.sh: fails, naming each file, when a C++ file of the tree differs from .clang-format's output.
#
#   tools/check_format.sh          check every tracked .cpp and .h file
#   tools/check_format.sh --fix    rewrite them in the checked style
set -eu
cd "$(dirname "$0")/.."
files=$(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    # shellcheck disable=SC2086
    clang-format -i $files
    exit 0
fi
# shellcheck disable=SC2086
if ! clang-format --dry-run -Werror $files 2>/dev/null; then
    for f in $files; do
        clang-format "$f" | cmp -s - "$f" || echo "check_format.sh: $f differs from .clang-format's style" >&2
    done
    echo "check_format.sh: run tools/check_format.sh --fix" >&2
    exit 1
fi

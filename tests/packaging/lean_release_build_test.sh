#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The release package built as scripts/package builds it, in a new folder, with the test-only
# libraries (GoogleTest, Google Benchmark, Xlib) made unfindable: it configures, links the program
# alone, registers no test, and packs the .deb, which stays in FOLDER for the tests that check it.
# Usage: lean_release_build_test.sh PACKAGE_SCRIPT FOLDER
set -uo pipefail
package=$1
folder=$2

fail() { echo "FAIL: $*"; exit 1; }

rm -rf "$folder"
# Every find_package for them now finds nothing, so a REQUIRED one fails the configure.
"$package" "$folder" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON ||
    fail "the release build needs a test-only library"

executables=$(ninja -C "$folder" -t targets all |
    sed -n 's/^\([^:]*\): CXX_EXECUTABLE_LINKER.*/\1/p')
[ "$executables" == src/window/parentheses-checker ] ||
    fail "the release build links more than the program:"$'\n'"$executables"
tests=$(ctest --test-dir "$folder" --show-only | sed -n 's/^Total Tests: //p')
[ "$tests" == 0 ] || fail "the release build registers $tests tests"
debs=("$folder"/parentheses-checker_*.deb)
[ -f "${debs[0]}" ] || fail "no package in $folder"
echo "PASS: without GoogleTest, Google Benchmark and Xlib the release build links the program" \
    "alone and packs $(basename "${debs[0]}")"

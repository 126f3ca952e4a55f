#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A second build of the package, in another folder, later and under another umask, gives a .deb
# byte for byte the same as the first one in FIRST_FOLDER. diffoscope shows how they differ if not.
# Usage: reproducible_package_test.sh PACKAGE_SCRIPT FIRST_FOLDER SECOND_FOLDER
set -uo pipefail
package=$1
first_folder=$2
second_folder=$3

fail() { echo "FAIL: $*"; exit 1; }

first=("$first_folder"/parentheses-checker_*.deb)
[ -f "${first[0]}" ] || fail "no first package in $first_folder"
sleep 1 # at least a second later, so that any time the build records differs
rm -rf "$second_folder"
(umask 077 && "$package" "$second_folder") || fail "the second build failed"
second=("$second_folder"/parentheses-checker_*.deb)
[ "$(basename "${first[0]}")" == "$(basename "${second[0]}")" ] ||
    fail "the builds are named ${first[0]} and ${second[0]}"

if ! cmp "${first[0]}" "${second[0]}"; then
    diffoscope --text - "${first[0]}" "${second[0]}" 2>&1 | head -n 150
    fail "two builds of one commit differ"
fi
echo "PASS: two builds in two folders give the same $(basename "${first[0]}")"

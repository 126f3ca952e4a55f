#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# lintian, at every level down to pedantic and experimental, has nothing to say about the package.
# Usage: lintian_test.sh FOLDER   (the folder lean_release_build_test.sh built it in)
set -uo pipefail
folder=$1

fail() { echo "FAIL: $*"; exit 1; }

debs=("$folder"/parentheses-checker_*.deb)
[ -f "${debs[0]}" ] || fail "no package in $folder"
status=0
# Run as root it warns about that on standard error; only tags, on standard output, count.
tags=$(lintian --pedantic --display-info --display-experimental "${debs[0]}" 2>/dev/null) ||
    status=$?
[ "$status" -eq 0 ] && [ -z "$tags" ] || fail "lintian (status $status):"$'\n'"$tags"
echo "PASS: lintian --pedantic finds no error, warning, info, pedantic or experimental tag"

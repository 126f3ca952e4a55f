#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Without a reachable display the program says so in one line and exits with 1, not an abort.
# Usage: no_display_test.sh PROGRAM
set -uo pipefail
program=$1
expected="parentheses-checker: cannot open a window: no display could be reached"
failed=0
for display in "" ":4321"; do
    errors=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY="$display" "$program" 2>&1 >/dev/null)
    status=$?
    if [ "$status" -ne 1 ] || [ "$errors" != "$expected" ]; then
        echo "FAIL: with DISPLAY='$display': status $status, standard error: $errors"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "PASS: status 1 and one clear line, with and without DISPLAY"
exit "$failed"

#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Where no window can be opened, the program passes on what Qt says, then says why in one line of
# its own and exits with 1, never with an abort and its core dump.
# Usage: no_display_test.sh PROGRAM
set -uo pipefail
program=$1
prefix="parentheses-checker: cannot open a window:"
platforms_start="$prefix the platform plugin \"nosuch\" is not installed; installed are: "
failed=0

# expect WHAT OUR_LINE QT_SAYS COMMAND...: runs COMMAND with no display at hand; standard error
# must hold a line of Qt's matching QT_SAYS (an extended regular expression), then OUR_LINE last.
# expect_prefix WHAT OUR_START QT_SAYS COMMAND...: the same, but the last line need only start with
# OUR_START.
expect() { expect_last_line exactly "$@"; }
expect_prefix() { expect_last_line prefix "$@"; }
expect_last_line() {
    local match=$1 what=$2 line=$3 qt_says=$4
    shift 4
    local errors status last
    errors=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR \
        -u QT_FATAL_WARNINGS -u QT_FATAL_CRITICALS "$@" 2>&1 >/dev/null)
    status=$?
    last=$(tail -n1 <<<"$errors")
    local fault=""
    [ "$status" -eq 1 ] || fault="status $status, not 1"
    if [ "$match" == prefix ]; then
        [[ "$last" == "$line"* ]] || fault="${fault:+$fault; }the last line is not ours"
    else
        [ "$last" == "$line" ] || fault="${fault:+$fault; }the last line is not ours"
    fi
    head -n -1 <<<"$errors" | grep -Eq -- "$qt_says" || fault="${fault:+$fault; }Qt's own message is missing"
    if [ -n "$fault" ]; then
        echo "FAIL: $what: $fault; standard error:"
        printf '%s\n' "$errors" | sed 's/^/    /'
        failed=1
    else
        echo "ok: $what: $last"
    fi
}

expect "no DISPLAY" "$prefix no display could be reached" \
    'could not connect to display' "$program"
expect "an unreachable DISPLAY" "$prefix no display could be reached" \
    'could not connect to display :4321' DISPLAY=:4321 "$program"
expect_prefix "a missing plugin in QT_QPA_PLATFORM" "$platforms_start" \
    'Could not find the Qt platform plugin "nosuch"' QT_QPA_PLATFORM=nosuch "$program"
expect_prefix "a missing plugin in -platform" "$platforms_start" \
    'Could not find the Qt platform plugin "nosuch"' "$program" -platform nosuch
expect "linuxfb without a framebuffer" "$prefix no screen was found" \
    'linuxfb: Failed to initialize screen' \
    QT_QPA_PLATFORM=linuxfb:fb=/nonexistent/fb0 "$program"
# On the offscreen platform Qt warns as the window opens, Qt 6.4 that XDG_RUNTIME_DIR is not set,
# Qt 6.8 and later first that the plugin cannot pass on size hints; that warning is made fatal.
expect "a warning made fatal" \
    "$prefix Qt stopped at the warning above, as QT_FATAL_WARNINGS asks" \
    'XDG_RUNTIME_DIR|does not support propagateSizeHints' \
    QT_FATAL_WARNINGS=1 QT_QPA_PLATFORM=offscreen "$program"
expect "a failing display's warning made fatal" \
    "$prefix Qt stopped at the warning above, as QT_FATAL_WARNINGS asks" \
    'could not connect to display :4321' QT_FATAL_WARNINGS=1 DISPLAY=:4321 "$program"

# The plugins we name are the plugins Qt names.
errors=$(env -u DISPLAY QT_QPA_PLATFORM=nosuch "$program" 2>&1 >/dev/null)
ours=$(tail -n1 <<<"$errors" | sed 's/.*installed are: //; s/, /\n/g' | sort)
qts=$(sed -n 's/^Available platform plugins are: \(.*\)\.$/\1/p' <<<"$errors" | sed 's/, /\n/g' | sort)
if [ -z "$ours" ] || [ "$ours" != "$qts" ]; then
    echo "FAIL: we name the plugins $(echo $ours), Qt names $(echo $qts)"
    failed=1
fi

[ "$failed" -eq 0 ] && echo "PASS: each failed start ends with status 1 and says why"
exit "$failed"

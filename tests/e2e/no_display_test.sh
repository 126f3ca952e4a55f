#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Where no window can be opened, the program passes on what Qt says, then says why in one line of
# its own and exits with 1, never with an abort and its core dump.
# Usage: no_display_test.sh PROGRAM
set -uo pipefail
program=$1
prefix="parentheses-checker: cannot open a window:"
not_installed="$prefix the platform plugin \"nosuch\" is not installed (Qt names those that are, above)"
failed=0

# expect WHAT OUR_LINE QT_SAYS COMMAND...: runs COMMAND with no display at hand; standard error
# must hold a line of Qt's matching QT_SAYS (an extended regular expression), then OUR_LINE last.
expect() {
    local what=$1 line=$2 qt_says=$3
    shift 3
    local errors status last
    errors=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR \
        -u QT_FATAL_WARNINGS -u QT_FATAL_CRITICALS "$@" 2>&1 >/dev/null)
    status=$?
    last=$(tail -n1 <<<"$errors")
    local fault=""
    [ "$status" -eq 1 ] || fault="status $status, not 1"
    [ "$last" == "$line" ] || fault="${fault:+$fault; }the last line is not ours"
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
expect "a missing plugin in QT_QPA_PLATFORM" "$not_installed" \
    'Could not find the Qt platform plugin "nosuch"' QT_QPA_PLATFORM=nosuch "$program"
expect "a missing plugin in -platform" "$not_installed" \
    'Could not find the Qt platform plugin "nosuch"' "$program" -platform nosuch
# One plugin missing, then one that is installed but finds no display: the display is the reason.
expect "a missing plugin, then one without a display" "$prefix no display could be reached" \
    'Could not load the Qt platform plugin "xcb"' 'QT_QPA_PLATFORM=nosuch;xcb' "$program"
# Our line leaves the installed plugins to Qt, which names them above it.
expect "a missing plugin, with the installed ones named" "$not_installed" \
    '^Available platform plugins are: .*xcb.*\.$' QT_QPA_PLATFORM=nosuch "$program"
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

[ "$failed" -eq 0 ] && echo "PASS: each failed start ends with status 1 and says why"
exit "$failed"

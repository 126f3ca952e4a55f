#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the start-up benchmark in an X server of its own with no window manager: nothing else maps
# or draws there, so every window seen is a measured program's, and no window manager's work is
# timed with it.
# Usage: startup_bench.sh STARTUP_BENCH [--runs N] [--settle-ms N] [--timeout-ms N] PROGRAM
#        BASELINE
set -euo pipefail
source "$(dirname "$0")/../../scripts/start_xvfb.sh"
log=$(mktemp)
xvfb_pid=""
trap '[ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null; rm -f "$log"' EXIT
start_xvfb "$log" >&2 || exit 1
"$@"

# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end tests: a private X server with a window manager, torn down on exit.
# Source it; beside what session.sh defines, it sets DISPLAY and defines clipboard_put TEXT and
# clipboard_get.
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/start_xvfb.sh"

start_xvfb "$work/xvfb.log" || exit 1
session_pids+=("$xvfb_pid")

openbox --sm-disable >"$work/openbox.log" 2>&1 &
session_pids+=($!)
wait_until 10 wmctrl -m >/dev/null 2>&1 || true

clipboard_put() { printf '%s' "$1" | xclip -selection clipboard; }
clipboard_get() { timeout 2 xclip -o -selection clipboard 2>/dev/null; }

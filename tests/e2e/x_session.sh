# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end tests: a private X server with a window manager, torn down on exit.
# Source it; it sets DISPLAY and defines the clipboard's helpers, beside those of session.sh.
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

# -displayfd picks a free display number, so that tests can run side by side.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
session_pids+=($!)
wait_until 10 test -s "$work/display" ||
    { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

openbox --sm-disable >"$work/openbox.log" 2>&1 &
session_pids+=($!)
wait_until 10 wmctrl -m >/dev/null 2>&1 || true

clipboard_put() { printf '%s' "$1" | xclip -selection clipboard; }
clipboard_get() { timeout 2 xclip -o -selection clipboard 2>/dev/null; }

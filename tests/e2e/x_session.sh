# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end tests: a private X server with a window manager, torn down on exit.
# Source it; beside what session.sh defines, it sets DISPLAY and defines clipboard_put TEXT,
# clipboard_get, activate WINDOW and find_text_areas WINDOW.
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/start_xvfb.sh"

start_xvfb "$work/xvfb.log" || exit 1
session_pids+=("$xvfb_pid")

openbox --sm-disable >"$work/openbox.log" 2>&1 &
session_pids+=($!)
wait_until 10 wmctrl -m >/dev/null 2>&1 || true

clipboard_put() { printf '%s' "$1" | xclip -selection clipboard; }
clipboard_get() { timeout 2 xclip -o -selection clipboard 2>/dev/null; }

# activate WINDOW: asks the window manager to make WINDOW the active one until it is, for as long
# as a window is waited for to appear (20 seconds): a busy machine's window manager can be slow to
# take a new window in. The test fails if it never becomes active.
asked_to_be_active() {
    xdotool windowactivate "$1" 2>/dev/null || true
    [ "$(xdotool getactivewindow 2>/dev/null)" == "$1" ]
}
activate() { wait_until 20 asked_to_be_active "$1" || fail "the window never became active"; }

# find_text_areas WINDOW: sets WIDTH and HEIGHT to the window's size, and entry_top, entry_bottom,
# output_top and output_bottom to the rows of its text areas, found on a screenshot of it.
find_text_areas() {
    eval "$(xdotool getwindowgeometry --shell "$1")"
    sleep 0.5
    import -window "$1" "$work/empty.png"
    read -r entry_top entry_bottom output_top output_bottom < <(
        text_areas "$work/empty.png" "$WIDTH" "$HEIGHT")
    [ -n "${output_bottom:-}" ] || fail "could not find the two text areas in the window"
}

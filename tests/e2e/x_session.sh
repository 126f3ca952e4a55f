# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end tests: a private X server with a window manager, torn down on exit.
# Source it; it sets DISPLAY and the folder $work, and defines wait_for_exit.

work=$(mktemp -d)
x_pids=()
end_session() {
    for pid in "${x_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap end_session EXIT

# -displayfd picks a free display number, so that tests can run side by side.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
x_pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

openbox --sm-disable >"$work/openbox.log" 2>&1 &
x_pids+=($!)
for _ in $(seq 100); do wmctrl -m >/dev/null 2>&1 && break; sleep 0.1; done

# wait_for_exit PID SECONDS: waits for a child to end and returns its exit status, or 124.
wait_for_exit() {
    for _ in $(seq $(($2 * 10))); do
        kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
        sleep 0.1
    done
    return 124
}

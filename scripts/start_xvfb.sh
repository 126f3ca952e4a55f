# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# A private X server (Xvfb, 1280x800, no TCP), shared by the end-to-end tests and the start-up
# benchmark. Source it; it defines start_xvfb.

# start_xvfb LOG: starts Xvfb with its messages in LOG, waits for it (10 seconds at most), exports
# its DISPLAY and sets xvfb_pid, which the caller ends. Programs started afterwards open their
# windows there, through X. If the server does not start, prints why and returns 1.
start_xvfb() {
    local log=$1 ready number=""
    # -displayfd picks a free display number, so that sessions can run side by side, and writes it
    # to the pipe once the server accepts connections.
    exec {ready}< <(exec Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp \
        3>&1 >/dev/null 2>"$log")
    xvfb_pid=$!
    read -r -t 10 -u "$ready" number || true
    exec {ready}<&-
    if [ -z "$number" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        echo "Xvfb did not start (scripts/setup --tests installs it)"
        cat "$log"
        return 1
    fi
    export DISPLAY=":$number"
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
}

# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the end-to-end sessions: a private folder, waiting with time limits, reading reports.
# Sourced (by x_session.sh and wayland_session.sh), it sets $work, a folder removed on exit, and
# session_pids, the processes ended on exit (the last started first); it defines wait_until,
# wait_for_exit, white_runs, text_areas, fail, report and expect_report. report reads through
# clipboard_put and clipboard_get, which the session that sources this file defines.

work=$(mktemp -d)
session_pids=()
end_session() {
    local i
    for ((i = ${#session_pids[@]} - 1; i >= 0; i--)); do
        kill "${session_pids[i]}" 2>/dev/null || true
    done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap end_session EXIT

# wait_until SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds, or fails
# once SECONDS have passed.
wait_until() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 10))); do
        "$@" && return 0
        sleep 0.1
    done
    "$@"
}

# wait_for_exit PID SECONDS: waits for a child to end and returns its exit status, or 124.
wait_for_exit() {
    for _ in $(seq $(($2 * 10))); do
        kill -0 "$1" 2>/dev/null || { wait "$1"; return $?; }
        sleep 0.1
    done
    return 124
}

# white_runs IMAGE CROP AXIS: the runs of white longer than 40 pixels along CROP, a line of IMAGE
# one pixel wide or high in convert's -crop geometry, as "first last first last..." along AXIS,
# 1 for x or 2 for y.
white_runs() {
    convert "$1" -crop "$2" +repage -depth 8 txt:- |
        awk -F'[,:]' -v axis="$3" 'NR > 1 { white = ($0 ~ /#FFFFFF/) }
            NR > 1 && white && !run { start = $axis; run = 1 }
            NR > 1 && !white && run { if ($axis - start > 40) runs = runs " " start " " ($axis - 1); run = 0 }
            END { print runs }'
}

# text_areas IMAGE WIDTH HEIGHT: where the two text areas are in a screenshot of the window, as
# "entry_top entry_bottom output_top output_bottom". Down the middle column they are the two long
# runs of white; the button is between them.
text_areas() { white_runs "$1" "1x${3}+$(($2 / 2))+0" 2; }

fail() { echo "FAIL: $*"; exit 1; }

# report COPY: the result area's text, as the command COPY copies it (with the keyboard, as a person
# would) and clipboard_get reads it back. The clipboard first holds a marker, so that what is read
# is the program's copy and not what was there before.
report() {
    local marker="not copied yet $RANDOM"
    clipboard_put "$marker"
    "$1"
    local copied="$marker"
    # A read that crosses the program's copy has come back empty (once, on unstable under the
    # sanitizers); reports are never empty, so an empty read is read again.
    for _ in $(seq 50); do
        copied=$(clipboard_get) || true
        [ -n "$copied" ] && [ "$copied" != "$marker" ] && break
        sleep 0.1
    done
    printf '%s' "$copied"
}
# expect_report COPY TEXT: the report, as COPY copies it, is TEXT.
expect_report() {
    local got
    got=$(report "$1")
    [ "$got" == "$2" ] || fail "expected report $(printf %q "$2"), got $(printf %q "$got")"
}

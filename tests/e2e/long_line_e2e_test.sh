#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Long lines pasted into the built program in a real X server: once a 10 MB line shows, the program
# rests; a line over the limit is refused with a message and the input stays as it was; a line at
# the limit shows and copies out whole; the wait cursor shows while a big paste and a big check run.
# Usage: long_line_e2e_test.sh PROGRAM CURSOR_WATCH
set -euo pipefail
program=$1
cursor_watch=$2
source "$(dirname "$0")/x_session.sh"

trap 'echo "FAIL: line $LINENO: $BASH_COMMAND"' ERR

# As src/window/line_limit.h has it for the Qt installed here, which the program runs on.
qt=$(pkg-config --modversion Qt6Core)
longest_line=60000000
[ "$(printf '%s\n' 6.8 "$qt" | sort -V | head -n1)" != 6.8 ] || longest_line=100000000

# line CHARACTERS [END]: one line of code-like text, balanced, CHARACTERS long with END at its end.
line() {
    local end=${2:-}
    { yes 'call(argument, [x], {y}) + ' | tr -d '\n' | head -c $(($1 - ${#end})) || true; }
    printf '%s' "$end"
}

"$program" 2>"$work/program.log" &
app=$!
session_pids+=($app)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Parentheses checker$' | head -n1) ||
    fail "no window titled 'Parentheses checker' appeared"
activate "$window"
find_text_areas "$window"
entry_x=$((WIDTH / 2)) entry_y=$(((entry_top + entry_bottom) / 2))
check_y=$(((entry_bottom + output_top) / 2))
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.2; }

alive() { kill -0 "$app" 2>/dev/null || fail "the program ended: $(tail -n5 "$work/program.log")"; }
cpu_seconds() { awk '{ print ($14 + $15) / 100 }' "/proc/$app/stat"; }
# Whether text shows in the input area: ink in a band across its upper third.
entry_shows_text() {
    import -window "$window" "$work/shot.png"
    convert "$work/shot.png" -colorspace gray \
        -crop "$((WIDTH - 40))x$(((entry_bottom - entry_top) / 3))+20+$((entry_top + 3))" \
        -format '%[fx:1-mean]' info: | awk '{ exit !($1 > 0.02) }'
}
# paste_and_wait FILE SECONDS: pastes FILE's text over the whole input and waits until it shows,
# in an input emptied first, so that what shows is the new text.
paste_and_wait() {
    xclip -selection clipboard -i "$1"
    click "$entry_x" "$entry_y"
    xdotool key ctrl+a Delete
    for _ in $(seq $(($2 * 2))); do
        entry_shows_text || break
        sleep 0.5
    done
    ! entry_shows_text || fail "the input area still shows text after it was emptied"
    xdotool key ctrl+v
    for _ in $(seq $(($2 * 2))); do
        alive
        entry_shows_text && return 0
        sleep 0.5
    done
    fail "$(stat -c %s "$1") bytes pasted, and the input area still shows no text after $2 s"
}
# copy_entry_to FILE: the input area's whole text, copied with the keyboard and read back with
# xclip, which takes a big text in pieces (INCR). A marker first, so that the copy is the program's.
copy_entry_to() {
    printf 'marker' | xclip -selection clipboard
    click "$entry_x" "$entry_y"
    xdotool key ctrl+a ctrl+c
    for _ in $(seq 600); do
        timeout 5 xclip -o -selection clipboard -t TARGETS 2>/dev/null | grep -qx text/plain && break
        sleep 0.1
    done
    timeout 300 xclip -o -selection clipboard >"$1"
}
# watch_cursor: from now on, $work/cursors gets a line for each cursor the pointer shows.
watch_cursor() {
    "$cursor_watch" >"$work/cursors" &
    watcher=$!
    session_pids+=($watcher)
    wait_until 5 test -s "$work/cursors"
}
# cursor_was_busy WHAT SECONDS: within SECONDS, the cursor changed and came back to the first one
# seen (the wait cursor of a theme can be animated: many images in a row).
cursor_was_busy() {
    local first count
    first=$(head -n1 "$work/cursors")
    for _ in $(seq $(($2 * 10))); do
        alive
        [ "$(wc -l <"$work/cursors")" -ge 2 ] && [ "$(tail -n1 "$work/cursors")" == "$first" ] &&
            break
        sleep 0.1
    done
    kill "$watcher"
    wait "$watcher" 2>/dev/null || true
    count=$(wc -l <"$work/cursors")
    [ "$count" -ge 3 ] || fail "during $1 the cursor never changed ($count cursors seen)"
    [ "$(tail -n1 "$work/cursors")" == "$first" ] ||
        fail "after $1 the cursor did not come back within $2 s"
}

# 1. Once a line of 10 MB shows, the program rests, with the text cursor blinking in it: at its
#    first release it laid the line out again at each blink, 3.4 s of CPU in 5 s.
line 10000000 >"$work/10MB"
paste_and_wait "$work/10MB" 120
sleep 1
before=$(cpu_seconds)
sleep 5
used=$(echo "$(cpu_seconds) - $before" | bc)
awk -v used="$used" 'BEGIN { exit !(used < 0.5) }' ||
    fail "the program used $used s of CPU in the 5 s after a 10 MB line showed"
echo "after a 10 MB line: $used s of CPU in 5 s"

# 2. A line one character over the limit is refused with a message; the input stays as it was,
#    and the text is still on the clipboard.
click "$entry_x" "$entry_y"
xdotool key ctrl+a
xdotool type --delay 40 'keep (this)'
line $((longest_line + 1)) >"$work/over"
xclip -selection clipboard -i "$work/over"
xdotool key ctrl+a ctrl+v
box=$(timeout 60 xdotool search --sync --onlyvisible --name '^Line too long$' | head -n1) ||
    fail "no message said that the line was too long"
alive
[ "$(timeout 60 xclip -o -selection clipboard | wc -c)" -eq $((longest_line + 1)) ] ||
    fail "the refused text is no longer on the clipboard"
xdotool windowactivate --sync "$box" key Return
wait_until 10 bash -c "! xdotool search --onlyvisible --name '^Line too long$' >/dev/null" ||
    fail "the message did not close with Return"
copy_entry_to "$work/kept"
[ "$(cat "$work/kept")" == 'keep (this)' ] ||
    fail "the refused paste changed the input to $(head -c 80 "$work/kept" | od -c | head -n3)"

# 3. A line at the limit shows, with the wait cursor while it goes in, and copies out whole.
line "$longest_line" >"$work/longest"
xdotool mousemove --window "$window" "$entry_x" "$entry_y"
sleep 0.3
watch_cursor
paste_and_wait "$work/longest" 600
cursor_was_busy "a paste at the limit" 60
copy_entry_to "$work/copied"
cmp -s "$work/copied" "$work/longest" ||
    fail "a line of $longest_line copied out as $(stat -c %s "$work/copied") bytes, or different"
echo "a line of $longest_line characters showed and copied out whole"

# 4. A big check shows the wait cursor too: a 10 MB report, over the Check button.
line 10000000 '(' >"$work/report"
paste_and_wait "$work/report" 120
xdotool mousemove --window "$window" "$entry_x" "$check_y"
sleep 0.3
watch_cursor
click "$entry_x" "$check_y"
cursor_was_busy "a check with a 10 MB report" 240

echo "PASS: no burn after a long line, a refusal over the limit, the limit shown and copied whole," \
    "the wait cursor during a big paste and a big check"

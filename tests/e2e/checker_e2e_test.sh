#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The built program in a real X server: typed into and clicked as a person would, the report read
# back through the clipboard, a screenshot kept, and the window closed through the window manager.
# Its WM_CLASS is the one the desktop entry names, by which task bars match the two.
# Usage: checker_e2e_test.sh PROGRAM ARTIFACT_DIR DESKTOP_ENTRY
set -euo pipefail
program=$1
artifacts=$2
desktop_entry=$3
mkdir -p "$artifacts"
source "$(dirname "$0")/x_session.sh"

trap 'echo "FAIL: line $LINENO: $BASH_COMMAND"' ERR

# open_window [VARIABLE=VALUE...]: starts the program with those in its environment, sets app and
# window, and waits until the window is the active one.
open_window() {
    env "$@" "$program" &
    app=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" --name \
        '^Parentheses checker$' | head -n1) || fail "no window titled 'Parentheses checker' appeared"
    activate "$window"
}
close_window() {
    wmctrl -c 'Parentheses checker'
    local status=0
    wait_for_exit "$app" 10 || status=$?
    [ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"
}

open_window
xprop -id "$window" _NET_WM_NAME | grep -qx '_NET_WM_NAME(UTF8_STRING) = "Parentheses checker"' ||
    fail "the window's title is $(xprop -id "$window" _NET_WM_NAME)"
# WM_CLASS is instance and class; shells match StartupWMClass against the class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
[ -n "$wm_class" ] || fail "the desktop entry has no StartupWMClass"
xprop -id "$window" WM_CLASS | grep -qx "WM_CLASS(STRING) = \"[^\"]*\", \"$wm_class\"" ||
    fail "the window's $(xprop -id "$window" WM_CLASS), not the desktop entry's $wm_class"
eval "$(xdotool getwindowgeometry --shell "$window")" # sets WIDTH and HEIGHT
sleep 0.5

# Where the widgets are, from the picture itself.
import -window "$window" "$work/empty.png"
read -r entry_top entry_bottom output_top output_bottom < <(
    text_areas "$work/empty.png" "$WIDTH" "$HEIGHT")
[ -n "${output_bottom:-}" ] || fail "could not find the two text areas in the window"
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.2; }
click_entry() { click $((WIDTH / 2)) $(((entry_top + entry_bottom) / 2)); }
click_check() { click $((WIDTH / 2)) $(((entry_bottom + output_top) / 2)); }
# shows_lines WHAT IMAGE TOP BOTTOM COUNT: the text area whose white runs from TOP to BOTTOM in
# IMAGE shows COUNT lines of text, and no ink in the 3 rows at its top and its bottom, where the
# margins are: nothing of the line above or below shows. Judged over the area's left part, where
# the lines of the tests' texts hold letters and the culprit's mark is not.
shows_lines() {
    local left right runs
    read -r left right < <(white_runs "$2" "${WIDTH}x1+0+$(($3 + 1))" 1) # in the top margin
    runs=$("$(dirname "$0")/ink_rows.py" "$2" $((left + 2)) $((left + 120)) "$3" "$4")
    local count first last
    count=$(wc -w <<<"$runs")
    first=${runs%%-*}
    last=${runs##*-}
    [ "$count" -eq "$5" ] && [ "$first" -ge $(($3 + 3)) ] && [ "$last" -le $(($4 - 3)) ] ||
        fail "$1: the area (rows $3-$4) shows ink in rows $runs, not $5 lines within its margins"
}
copy_report() {
    click $((WIDTH / 2)) $(((output_top + output_bottom) / 2))
    xdotool key ctrl+a ctrl+c
}

click_check
expect_report copy_report "Please enter some text."

click_entry
xdotool type --delay 40 'x'
xdotool key Return
xdotool type --delay 40 ')'
click_check
import -window "$window" "$artifacts/checker-window.png"
expect_report copy_report $'x\n)\nMissing left parenthesis'

click_entry
xdotool key ctrl+a
xdotool type --delay 40 'f(a, (b)'
click_check
expect_report copy_report $'f(\nMissing right parenthesis'

# Pasted through the clipboard: a Windows line end arrives as one line break, and a tab, an
# emoji, a combining mark and right-to-left letters come back as they went in.
printf 'tab\there\r\nemoji \xf0\x9f\x98\x80 e\xcc\x81 \xd7\xa9\xd7\x9c\xd7\x9d (x' |
    xclip -selection clipboard
click_entry
xdotool key ctrl+a ctrl+v
click_check
expect_report copy_report \
    $'tab\there\nemoji \xf0\x9f\x98\x80 e\xcc\x81 \xd7\xa9\xd7\x9c\xd7\x9d (\nMissing right parenthesis'

# A report longer than the result area: it shows its end, with the culprit marked so that it
# reads at 4.5:1 at least, in the colours measured on the screen.
long_text() {
    for i in $(seq 50); do
        [ "$i" -eq 48 ] && printf 'line %d has one too many) here\n' "$i" || printf 'line %d (fine)\n' "$i"
    done
}
long_text | xclip -selection clipboard
click_entry
xdotool key ctrl+a ctrl+v
click_check
sleep 0.3
import -window "$window" "$artifacts/long-report.png"
"$(dirname "$0")/mark_contrast.py" "$artifacts/long-report.png"
shows_lines "the long report at its end" "$artifacts/long-report.png" "$output_top" "$output_bottom" 7
expected=$(for i in $(seq 47); do printf 'line %d (fine)\n' "$i"; done)
expect_report copy_report "$expected"$'\nline 48 has one too many)\nMissing left parenthesis'

# Whole lines at the areas' tops, and in the input area turned to its end with the mouse wheel
# (its last line, after the last line break, is empty).
copy_report
xdotool key ctrl+Home
click_entry
xdotool key ctrl+Home
sleep 0.3
import -window "$window" "$artifacts/tops.png"
shows_lines "the input area at its top" "$artifacts/tops.png" "$entry_top" "$entry_bottom" 6
shows_lines "the long report at its top" "$artifacts/tops.png" "$output_top" "$output_bottom" 7
xdotool click --repeat 20 --delay 30 5
sleep 0.3
import -window "$window" "$artifacts/input-wheeled-to-its-end.png"
shows_lines "the input area turned to its end" "$artifacts/input-wheeled-to-its-end.png" \
    "$entry_top" "$entry_bottom" 5
close_window

# The same mark in a dark desktop theme: GNOME's, through Qt's GTK 3 theme. Pasted, and checked
# from the keyboard, since the areas are not white here.
open_window QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
sleep 0.5
long_text | xclip -selection clipboard
xdotool key ctrl+v ctrl+Tab space
sleep 0.5
import -window "$window" "$artifacts/long-report-dark.png"
"$(dirname "$0")/mark_contrast.py" "$artifacts/long-report-dark.png"
close_window
echo "PASS: typed, checked, read back and closed; screenshots in $artifacts"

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

"$program" &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Parentheses checker$' | head -n1) ||
    fail "no window titled 'Parentheses checker' appeared"
xprop -id "$window" _NET_WM_NAME | grep -qx '_NET_WM_NAME(UTF8_STRING) = "Parentheses checker"' ||
    fail "the window's title is $(xprop -id "$window" _NET_WM_NAME)"
# WM_CLASS is instance and class; shells match StartupWMClass against the class.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
[ -n "$wm_class" ] || fail "the desktop entry has no StartupWMClass"
xprop -id "$window" WM_CLASS | grep -qx "WM_CLASS(STRING) = \"[^\"]*\", \"$wm_class\"" ||
    fail "the window's $(xprop -id "$window" WM_CLASS), not the desktop entry's $wm_class"
# The window manager may still be taking the new window in: ask until it is the active one.
for _ in $(seq 50); do
    xdotool windowactivate "$window" 2>/dev/null || true
    [ "$(xdotool getactivewindow 2>/dev/null)" == "$window" ] && break
    sleep 0.1
done
[ "$(xdotool getactivewindow 2>/dev/null)" == "$window" ] || fail "the window never became active"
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
copy_report() {
    click $((WIDTH / 2)) $(((output_top + output_bottom) / 2))
    xdotool key ctrl+a ctrl+c
}

click_check
expect_report "Please enter some text."

click_entry
xdotool type --delay 40 'x'
xdotool key Return
xdotool type --delay 40 ')'
click_check
import -window "$window" "$artifacts/checker-window.png"
expect_report $'x\n)\nMissing left parenthesis'

click_entry
xdotool key ctrl+a
xdotool type --delay 40 'f(a, (b)'
click_check
expect_report $'f(\nMissing right parenthesis'

# Pasted through the clipboard: a Windows line end arrives as one line break, and a tab, an
# emoji, a combining mark and right-to-left letters come back as they went in.
printf 'tab\there\r\nemoji \xf0\x9f\x98\x80 e\xcc\x81 \xd7\xa9\xd7\x9c\xd7\x9d (x' |
    xclip -selection clipboard
click_entry
xdotool key ctrl+a ctrl+v
click_check
expect_report $'tab\there\nemoji \xf0\x9f\x98\x80 e\xcc\x81 \xd7\xa9\xd7\x9c\xd7\x9d (\nMissing right parenthesis'

# A report longer than the result area: it shows its end, with the culprit highlighted.
for i in $(seq 50); do
    [ "$i" -eq 48 ] && printf 'line %d has one too many) here\n' "$i" || printf 'line %d (fine)\n' "$i"
done | xclip -selection clipboard
click_entry
xdotool key ctrl+a ctrl+v
click_check
sleep 0.3
import -window "$window" "$artifacts/long-report.png"
expected=$(for i in $(seq 47); do printf 'line %d (fine)\n' "$i"; done)
expect_report "$expected"$'\nline 48 has one too many)\nMissing left parenthesis'

wmctrl -c 'Parentheses checker'
status=0
wait_for_exit "$app" 10 || status=$?
[ "$status" -eq 0 ] || fail "closing the window ended the program with status $status"
echo "PASS: typed, checked, read back and closed; screenshot in $artifacts/checker-window.png"

#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The built program on a Wayland compositor: natively, under its app id, typed into and clicked,
# the report read back through the clipboard, a screenshot kept, and closed by the compositor.
# Usage: wayland_e2e_test.sh PROGRAM APP_ID VIRTUAL_POINTER ARTIFACT_DIR
set -euo pipefail
program=$1
app_id=$2
virtual_pointer=$3
artifacts=$4
mkdir -p "$artifacts"
source "$(dirname "$0")/wayland_session.sh"

trap 'echo "FAIL: line $LINENO: $BASH_COMMAND"' ERR

program=$(run_anywhere "$program")
start_program
window >"$work/window.json"
jq -e '.name == "Parentheses checker" and .shell == "xdg_shell"' "$work/window.json" >/dev/null ||
    fail "not a native window titled 'Parentheses checker': $(cat "$work/window.json")"
grep -q '/platforms/libqwayland' "/proc/$app/maps" || fail "Qt's Wayland plugin is not loaded"
! grep -q '/platforms/libqxcb' "/proc/$app/maps" || fail "Qt's X plugin is loaded"

# Floating, the window keeps the size it asks for: sway gives it exactly its own geometry.
read -r x y width height < <(jq -r '.rect | "\(.x) \(.y) \(.width) \(.height)"' "$work/window.json")
jq -e '.rect.width == .geometry.width and .rect.height == .geometry.height' "$work/window.json" \
    >/dev/null || fail "the window was not given its own size: $(cat "$work/window.json")"
screenshot() { as_user grim -g "$x,$y ${width}x$height" - >"$1"; }
wait_until 10 screenshot "$work/empty.png"
read -r entry_top entry_bottom output_top output_bottom < <(
    text_areas "$work/empty.png" "$width" "$height")
[ -n "${output_bottom:-}" ] || fail "could not find the two text areas in the window"
# And the content fills it: 5 pixels and a frame above the input area and as much below the result
# area; the result area, the widest, just its frame away from either side.
frame=$((entry_top - 5))
[ $((height - 1 - output_bottom)) -eq "$entry_top" ] ||
    fail "the window is $height high, its content $((output_bottom + 1 + entry_top))"
output_across=$(white_runs "$work/empty.png" "${width}x1+0+$(((output_top + output_bottom) / 2))" 1)
[ "$output_across" == " $frame $((width - 1 - frame))" ] ||
    fail "the window is $width wide, the result area's inside runs across$output_across"

click_in() { click $((x + width / 2)) $((y + ($1 + $2) / 2)); }
copy_report() {
    click_in "$output_top" "$output_bottom"
    type_keys -M ctrl a c -m ctrl
}

# Once the report is painted, the inside of the result area is no longer all white.
report_painted() {
    local inside="$((width - 2 * frame))x$((output_bottom - output_top + 1))+$frame+$output_top"
    screenshot "$1" && [ "$(convert "$1" -crop "$inside" +repage -format %k info:)" -gt 1 ]
}

click_in "$entry_top" "$entry_bottom"
type_keys x -k Return ')'
click_in "$entry_bottom" "$output_top" # the Check button, between the two areas
pointer move 0 0
wait_until 10 report_painted "$artifacts/wayland-checker-window.png" || fail "no report appeared"
expect_report copy_report $'x\n)\nMissing left parenthesis'

close_program "after a check"
# Qt's Wayland teardown used to hang in about one close in five: each of these would catch that.
for run in $(seq 8); do
    start_program
    close_program "straight after it opened (run $run)"
done
echo "PASS: native Wayland window, checked, read back and closed;" \
    "screenshot in $artifacts/wayland-checker-window.png"

#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The built program on a Wayland compositor, pasted into from a clipboard and a primary selection
# that hold no text: Ctrl+V, Shift+Insert and a middle click in the input area and Ctrl+V in the
# result area must leave the program running and the typed text exactly as it was.
# Usage: odd_clipboard_wayland_test.sh PROGRAM APP_ID VIRTUAL_POINTER [WAY...]
# The ways are none (nothing copied), quit (the program that copied has quit), image (an owner
# that offers image/png alone) and silent (an owner that never sends what it offers: a wl-copy
# stopped once it holds them); all of them unless named.
set -euo pipefail
program=$1
app_id=$2
virtual_pointer=$3
shift 3
ways=("$@")
[ ${#ways[@]} -gt 0 ] || ways=(none quit image silent)
source "$(dirname "$0")/wayland_session.sh"

trap 'echo "FAIL: line $LINENO: $BASH_COMMAND"' ERR

program=$(run_anywhere "$program")
entry_text='keep (me'
output_text='the (result'
convert -size 4x4 xc:red "$work/image.png"

alive() {
    kill -0 "$app" 2>/dev/null && return 0
    local status=0
    wait "$app" || status=$?
    fail "$1: the program ended with status $status: $(tail -n5 "$work/program.log")"
}

# take_selections WAY: the clipboard and the primary selection left as WAY says, by one wl-copy
# each, whose processes are then in owners.
owners=()
offers() { [ "$(timeout 2 "${as_user[@]}" wl-paste "$@" --list-types 2>/dev/null)" == image/png ]; }
primary_holds() {
    [ "$(timeout 2 "${as_user[@]}" wl-paste --primary --no-newline 2>/dev/null)" == "$1" ]
}
take_selections() {
    local primary
    case $1 in
    none)
        as_user wl-copy --clear
        as_user wl-copy --primary --clear
        ;;
    image)
        for primary in "" --primary; do
            "${as_user[@]}" wl-copy --foreground $primary --type image/png <"$work/image.png" &
            owners+=($!)
        done
        wait_until 10 offers && wait_until 10 offers --primary ||
            fail "wl-copy did not offer image/png alone"
        ;;
    quit | silent)
        for primary in "" --primary; do
            "${as_user[@]}" wl-copy --foreground $primary copied &
            owners+=($!)
        done
        wait_until 10 clipboard_holds copied && wait_until 10 primary_holds copied ||
            fail "wl-copy did not take the selections"
        if [ "$1" == quit ]; then
            release_selections
        else
            kill -STOP "${owners[@]}"
        fi
        ;;
    esac
}
release_selections() {
    local owner
    for owner in "${owners[@]}"; do
        kill -KILL "$owner" 2>/dev/null || true
        wait "$owner" 2>/dev/null || true
    done
    owners=()
}

# copied_text_is TEXT: the area clicked last, selected and copied with the keyboard, gives TEXT
# back, once the program has handled the pastes before (each a second or two with an owner that
# never sends).
copied_text_is() {
    type_keys -M ctrl a c -m ctrl
    wait_until 30 clipboard_holds "$1" || {
        alive "$way"
        fail "$way: the area holds $(printf %q "$(clipboard_get)"), not $(printf %q "$1")"
    }
}

passed=()
for way in "${ways[@]}"; do
    start_program
    read -r x y width height < <(window | jq -r '.rect | "\(.x) \(.y) \(.width) \(.height)"')
    screenshot() { as_user grim -g "$x,$y ${width}x$height" - >"$1"; }
    pointer move 0 0 # out of the picture
    wait_until 10 screenshot "$work/empty.png"
    read -r entry_top entry_bottom output_top output_bottom < <(
        text_areas "$work/empty.png" "$width" "$height")
    [ -n "${output_bottom:-}" ] || fail "could not find the two text areas in the window"
    middle=$((x + width / 2)) entry_y=$((y + (entry_top + entry_bottom) / 2))
    output_y=$((y + (output_top + output_bottom) / 2))

    click "$middle" "$output_y"
    type_keys "$output_text"
    click "$middle" "$entry_y"
    type_keys "$entry_text"
    take_selections "$way"
    type_keys -M ctrl v -m ctrl
    type_keys -M shift -k Insert -m shift
    pointer middle "$middle" "$entry_y"
    click "$middle" "$output_y"
    type_keys -M ctrl v -m ctrl

    click "$middle" "$entry_y"
    copied_text_is "$entry_text"
    click "$middle" "$output_y"
    copied_text_is "$output_text"
    alive "$way"
    release_selections
    close_program "after the pastes from $way"
    passed+=("$way")
done
# Every way gone through to its end (an error inside the loop's arithmetic would leave it).
[ "${passed[*]}" == "${ways[*]}" ] || fail "only ${passed[*]:-no way} went through"
echo "PASS: pastes from ${ways[*]} left the program running and the typed text as it was"

#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The built program on a Wayland compositor, pasted into from a clipboard and a primary selection
# that hold no text: Ctrl+V, Shift+Insert and a middle click in either text area must leave the
# program running and the typed text exactly as it was.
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

# pastes_into WAY AREA TEXT: in a new window, TEXT typed into AREA (entry or output), then Ctrl+V,
# Shift+Insert and a middle click there with the selections left as WAY says; the area is copied
# back with the keyboard, once the program has handled the pastes (each a second or two with an
# owner that never sends), and must give TEXT. One copy a window: Qt 6.4's Wayland clipboard
# loses track of the data of a copy that a second one replaces, which the leak checker reports.
pastes_into() {
    local what="$1, into the $2"
    start_program
    read -r x y width height < <(window | jq -r '.rect | "\(.x) \(.y) \(.width) \(.height)"')
    screenshot() { as_user grim -g "$x,$y ${width}x$height" - >"$1"; }
    pointer move 0 0 # out of the picture
    wait_until 10 screenshot "$work/empty.png"
    read -r entry_top entry_bottom output_top output_bottom < <(
        text_areas "$work/empty.png" "$width" "$height")
    [ -n "${output_bottom:-}" ] || fail "could not find the two text areas in the window"
    local top=${2}_top bottom=${2}_bottom
    local area_x=$((x + width / 2)) area_y=$((y + (${!top} + ${!bottom}) / 2))

    click "$area_x" "$area_y"
    type_keys "$3"
    take_selections "$1"
    type_keys -M ctrl v -m ctrl
    type_keys -M shift -k Insert -m shift
    pointer middle "$area_x" "$area_y"
    type_keys -M ctrl a c -m ctrl
    wait_until 30 clipboard_holds "$3" || {
        alive "$what"
        fail "$what: the area holds $(printf %q "$(clipboard_get)"), not $(printf %q "$3")"
    }
    alive "$what"
    release_selections
    close_program "after the pastes from $what"
    passed+=("$what")
}

passed=()
for way in "${ways[@]}"; do
    pastes_into "$way" entry 'keep (me'
    pastes_into "$way" output 'the (result'
done
# Every case gone through to its end (an error inside the arithmetic would leave the loop).
[ ${#passed[@]} -eq $((2 * ${#ways[@]})) ] || fail "only ${passed[*]:-nothing} went through"
echo "PASS: pastes from ${ways[*]} left the program running and the typed text as it was"

#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The built program in a real X server, pasted into from a clipboard and a selection that hold no
# text in each way another program can leave them: Ctrl+V, Shift+Insert and a middle click in the
# input area and Ctrl+V in the result area must each leave the program running and the typed text
# exactly as it was; so must drops of what is not text.
# Usage: odd_clipboard_e2e_test.sh PROGRAM X_SELECTION [WAY...]
# The ways are none (no owner ever), quit (the program that copied has quit), silent (an owner
# that never answers), no-formats (one that offers an empty list of formats), image (one that
# offers image/png alone) and dies-in-transfer (one that ends half way through sending a big
# text); drops is drags from another program instead; all of them unless named.
set -euo pipefail
program=$1
x_selection=$2
shift 2
ways=("$@")
[ ${#ways[@]} -gt 0 ] || ways=(none quit silent no-formats image dies-in-transfer drops)
source "$(dirname "$0")/x_session.sh"

trap 'echo "FAIL: line $LINENO: $BASH_COMMAND"' ERR

entry_text='keep (me'
output_text='the (result'

alive() {
    kill -0 "$app" 2>/dev/null && return 0
    local status=0
    wait "$app" || status=$?
    fail "$1: the program ended with status $status: $(tail -n5 "$work/program.log")"
}
click() { xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"; }
# settled WHAT: the program has handled every key and click so far (Qt waits 5 s for each request
# to an owner that never answers; a paste may make several).
settled() {
    "$x_selection" ping "$window" 40 || { alive "$1"; fail "$1: the program did not answer for 40 s"; }
}

# take_selections WAY: CLIPBOARD and PRIMARY left as WAY says, for the next paste.
owner=""
holds() { [ "$(timeout 2 xclip -o -selection "$1" 2>/dev/null)" == "$2" ]; }
take_selections() {
    case $1 in
    none) ;;
    quit)
        local selection copier
        for selection in clipboard primary; do
            printf 'copied' | xclip -selection "$selection" -quiet 2>/dev/null &
            copier=$!
            wait_until 10 holds "$selection" copied ||
                fail "xclip did not take the $selection selection"
            kill "$copier"
            wait "$copier" 2>/dev/null || true
        done
        ;;
    *)
        "$x_selection" own "$1" >"$work/owner.log" 2>&1 &
        owner=$!
        wait_until 10 grep -qx ready "$work/owner.log" ||
            fail "the $1 owner did not take the selections: $(cat "$work/owner.log")"
        ;;
    esac
}
release_selections() {
    [ -n "$owner" ] || return 0
    kill "$owner" 2>/dev/null || true
    wait "$owner" 2>/dev/null || true
    owner=""
}

# copied_text X Y: the text of the area at X, Y, selected and copied with the keyboard and read
# back with xclip.
copied_text() {
    click "$1" "$2"
    xdotool key ctrl+a ctrl+c
    settled "copying the text back"
    timeout 5 xclip -o -selection clipboard
}

# pastes: Ctrl+V, Shift+Insert and a middle click in the input area and Ctrl+V in the result area,
# each from the selections just left as $way says.
pastes() {
    local paste start
    for paste in "Ctrl+V" "Shift+Insert" "a middle click" "Ctrl+V in the result area"; do
        take_selections "$way"
        start=$EPOCHREALTIME
        case $paste in
        Ctrl+V) xdotool key ctrl+v ;;
        Shift+Insert) xdotool key shift+Insert ;;
        "a middle click") click "$x" "$entry_y" 2 ;;
        *) click "$x" "$output_y" && xdotool key ctrl+v ;;
        esac
        settled "$paste ($way)"
        awk -v way="$way" -v paste="$paste" -v start="$start" -v end="$EPOCHREALTIME" \
            'BEGIN { printf "%s, %s: settled in %.1f s\n", way, paste, end - start }'
        release_selections
        alive "$paste ($way)"
    done
}
# drops: nothing, an image alone and an empty text dragged from another program and dropped into
# either area, each refused; then a text into the input area, taken, and fetched from the other
# program once.
drops() {
    local kind y answer
    for kind in nothing image empty-text text; do
        for y in $((entry_top + 10)) $((output_top + 10)); do
            [ "$kind" != text ] || [ "$y" -lt "$output_top" ] || continue
            answer=$(timeout 40 "$x_selection" drop "$kind" "$window" "$x" "$y") ||
                { alive "a drop of $kind"; fail "a drop of $kind went unanswered"; }
            echo "a drop of $kind: $answer"
            case $kind in
            text) [ "$answer" == "taken 1" ] ;;
            *) [ "${answer%% *}" == refused ] ;;
            esac || fail "a drop of $kind was answered with '$answer'"
            alive "a drop of $kind"
        done
    done
}

passed=()
for way in "${ways[@]}"; do
    "$program" 2>"$work/program.log" &
    app=$!
    session_pids+=("$app")
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$app" --name \
        '^Parentheses checker$' | head -n1) || fail "no window titled 'Parentheses checker' appeared"
    activate "$window"
    find_text_areas "$window"
    x=$((WIDTH / 2)) entry_y=$(((entry_top + entry_bottom) / 2))
    output_y=$(((output_top + output_bottom) / 2))

    click "$x" "$output_y"
    xdotool type --delay 40 "$output_text"
    click "$x" "$entry_y"
    xdotool type --delay 40 "$entry_text"
    if [ "$way" == drops ]; then
        drops
    else
        pastes
    fi

    expected=$entry_text
    [ "$way" != drops ] || expected+=dropped
    got=$(copied_text "$x" "$entry_y") || true
    [ "$got" == "$expected" ] ||
        fail "$way: the input area holds $(printf %q "$got"), not $(printf %q "$expected")"
    got=$(copied_text "$x" "$output_y") || true
    [ "$got" == "$output_text" ] ||
        fail "$way: the result area holds $(printf %q "$got"), not $(printf %q "$output_text")"
    wmctrl -c 'Parentheses checker'
    status=0
    wait_for_exit "$app" 10 || status=$?
    [ "$status" -eq 0 ] || fail "$way: closing the window ended the program with status $status"
    passed+=("$way")
done
# Every way gone through to its end (an error inside the loop's arithmetic would leave it).
[ "${passed[*]}" == "${ways[*]}" ] || fail "only ${passed[*]:-no way} went through"
echo "PASS: ${ways[*]}: the program ran on and the typed text stayed as it was"

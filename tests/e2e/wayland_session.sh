# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the Wayland end-to-end tests: headless sway with a pointer and a keyboard.
# Source it with the virtual_pointer program as $virtual_pointer and the program's app id as
# $app_id; all is torn down on exit. Beside what session.sh defines, it sets WAYLAND_DISPLAY,
# SWAYSOCK, HOME, XDG_RUNTIME_DIR, output_width and output_height, and the as_user array; it
# defines as_user COMMAND... (runs a command in the session), run_anywhere PROGRAM, pointer,
# click X Y, type_keys, clipboard_get, clipboard_holds TEXT, clipboard_put TEXT, and window,
# start_program and close_program WHEN for the program that run_anywhere gave as $program.
source "$(dirname "${BASH_SOURCE[0]}")/session.sh"

# sway refuses to run as root: as root, the whole session runs as nobody. Started in the
# background, a command goes after "${as_user[@]}", so that $! is its own process.
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups --)
fi
as_user() { "${as_user[@]}" "$@"; }
chmod 0755 "$work"
mkdir -m 0700 "$work/runtime"
mkdir "$work/home"
[ ${#as_user[@]} -eq 0 ] || chown nobody: "$work/runtime" "$work/home"

unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM DBUS_SESSION_BUS_ADDRESS XDG_SESSION_TYPE
unset XDG_CURRENT_DESKTOP XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
export HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" SWAYSOCK="$work/runtime/sway.sock"

# Programs from the build tree are copied where nobody can run them, whatever the tree's
# permissions; so is the sanitizers' suppressions file.
mkdir "$work/bin"
run_anywhere() {
    install -m 0755 "$1" "$work/bin/"
    printf '%s' "$work/bin/$(basename "$1")"
}
# Qt, left up on Wayland, still holds its font caches at exit; Qt's libraries keep no frame
# pointers, so only the slow unwinder sees the allocations through to the Qt functions that the
# suppressions name.
[ -z "${ASAN_OPTIONS:-}" ] || export ASAN_OPTIONS=$ASAN_OPTIONS:fast_unwind_on_malloc=0
if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]+) ]]; then
    install -m 0644 "${BASH_REMATCH[1]}" "$work/lsan.supp"
    LSAN_OPTIONS=${LSAN_OPTIONS/"${BASH_REMATCH[0]}"/suppressions=$work/lsan.supp}
fi
virtual_pointer=$(run_anywhere "$virtual_pointer")

# The program's window floats, borderless, so that it keeps the size it asks for.
output_width=1280
output_height=800
cat >"$work/sway.config" <<CONFIG
xwayland disable
output HEADLESS-1 mode ${output_width}x${output_height} position 0 0
default_border none
default_floating_border none
for_window [app_id="$app_id"] floating enable
CONFIG
"${as_user[@]}" env WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman \
    sway -c "$work/sway.config" >"$work/sway.log" 2>&1 &
session_pids+=($!)
wayland_socket() {
    local socket
    for socket in "$XDG_RUNTIME_DIR"/wayland-*; do
        [ -S "$socket" ] && WAYLAND_DISPLAY=$(basename "$socket") && return 0
    done
    return 1
}
sway_ready() { wayland_socket && as_user swaymsg -t get_outputs >/dev/null 2>&1; }
wait_until 20 sway_ready || { echo "sway did not start"; cat "$work/sway.log"; exit 1; }
export WAYLAND_DISPLAY

# One pointer and one keyboard for the whole session: the seat has no device of its own, and a
# keyboard that came and went with each wtype could lose the first key it typed.
coproc "${as_user[@]}" "$virtual_pointer" "$output_width" "$output_height" 2>"$work/pointer.log"
session_pids+=("$COPROC_PID")
read -r -t 10 -u "${COPROC[0]}" answer && [ "$answer" == ready ] ||
    { echo "no virtual pointer"; cat "$work/pointer.log"; exit 1; }
"${as_user[@]}" wtype -s 300000 & # longer than the test may take
session_pids+=($!)

# click X Y, or pointer move X Y: a left click at X, Y on the output, or a move there, once the
# compositor has taken it in.
pointer() {
    echo "$1 $2 $3" >&"${COPROC[1]}"
    read -r -t 10 -u "${COPROC[0]}" answer && [ "$answer" == done ]
}
click() { pointer click "$1" "$2"; }
pointer move 0 0 # out of the way of screenshots
# type_keys WTYPE_ARGUMENTS...: as wtype takes them, e.g. type_keys 'f(x)' or type_keys -k Return.
type_keys() { as_user wtype "$@"; }

clipboard_get() { timeout 2 "${as_user[@]}" wl-paste --no-newline 2>/dev/null; }
clipboard_holds() { [ "$(clipboard_get)" == "$1" ]; }
# wl-copy hands the text to a process of its own, which may take a moment to offer it.
clipboard_put() { as_user wl-copy "$1" && wait_until 10 clipboard_holds "$1"; }

# The program's window as sway sees it, in JSON, once it has mapped.
window() {
    as_user swaymsg -t get_tree |
        jq -e --arg app_id "$app_id" '.. | objects | select(.app_id? == $app_id and .visible)'
}
# A desktop that also runs an X server sets DISPLAY too; nothing listens at this one.
start_program() {
    "${as_user[@]}" env DISPLAY=:4321 "$program" 2>"$work/program.log" &
    app=$!
    session_pids+=("$app")
    wait_until 20 window >/dev/null ||
        fail "no window with app id $app_id appeared; the program said: $(cat "$work/program.log")"
}
# close_program WHEN: the compositor closes the window, and the program must end with status 0.
close_program() {
    as_user swaymsg "[app_id=\"$app_id\"] kill" >/dev/null
    local status=0
    wait_for_exit "$app" 10 || status=$?
    [ "$status" -eq 0 ] || fail "closing the window $1 ended the program with status $status;" \
        "it said: $(cat "$work/program.log")"
}

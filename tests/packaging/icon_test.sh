#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The icon renders, square, at the sizes menus, panels and software centres show it at.
# Usage: icon_test.sh ICON.svg
set -uo pipefail
icon=$1

fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for size in 16 24 48 128; do
    errors=$(rsvg-convert --width "$size" --height "$size" --keep-aspect-ratio "$icon" \
        --output "$work/$size.png" 2>&1) || fail "no rendering at $size px: $errors"
    [ -z "$errors" ] || fail "rsvg-convert at $size px: $errors"
    # Kept to its aspect ratio, an icon that is not square comes out narrower or lower.
    format=$(file --brief "$work/$size.png")
    [[ "$format" == "PNG image data, $size x $size,"* ]] || fail "at $size px: $format"
done
echo "PASS: renders square at 16, 24, 48 and 128 px"

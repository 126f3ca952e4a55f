#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# What a software centre's catalogue builder makes of the install tree: appstreamcli compose takes
# the metainfo, the desktop entry and the icon, and must write the component and its icons.
# Usage: catalogue_test.sh CMAKE BUILD_DIR APP_ID
set -uo pipefail
cmake=$1
build_dir=$2
app_id=$3

fail() { echo "FAIL: $*"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$cmake" --install "$build_dir" --prefix "$work/tree/usr" >/dev/null || fail "cmake --install"
origin=parentheses-checker
# AppStream 1.1 and later write the icons as JPEG XL unless asked for PNG, which older software
# centres read and whose size `file` tells.
png=()
[[ "$(appstreamcli compose --help 2>&1)" == *--image-format* ]] && png=(--image-format=png)
# On failure, the hints file's last part says what went wrong (the first parts explain every tag).
output=$(appstreamcli compose --no-net --origin=$origin --prefix=/usr --result-root="$work/out" \
    --hints-dir="$work/hints" "${png[@]}" "$work/tree" 2>&1) ||
    fail "appstreamcli compose: $output
$(sed -n '/^- Unit:/,$p' "$work/hints/$origin.hints.yaml")"

catalogue=$(zcat "$work/out/usr/share/swcatalog/xml/$origin.xml.gz") || fail "no catalogue written"
grep -q "<id>$app_id</id>" <<<"$catalogue" || fail "no component $app_id in: $catalogue"
for size in 48 64 128; do
    icon=$work/out/usr/share/swcatalog/icons/$origin/${size}x$size/$app_id.png
    format=$(file --brief "$icon")
    [[ "$format" == "PNG image data, $size x $size,"* ]] || fail "icon at $size px: $format"
    grep -q "<icon type=\"cached\" width=\"$size\" height=\"$size\">$app_id.png</icon>" \
        <<<"$catalogue" || fail "the catalogue names no $size px icon: $catalogue"
done
echo "PASS: appstreamcli compose writes $app_id with its icons at 48, 64 and 128 px"

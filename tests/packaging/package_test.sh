#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the .deb from the build tree, unpacks it, checks its files and control fields, and starts
# the unpacked program to see that it comes up and stays up. The project's version is the one in
# the metainfo's release, the manual page and the changelog too.
# Usage: package_test.sh CPACK_CONFIG APP_ID VERSION
set -euo pipefail
config=$1
app_id=$2
version=$3

fail() { echo "FAIL: $*"; exit 1; }

# Everything cpack makes goes to a folder of this run's own, so a package built by hand in the
# build tree is neither picked up nor overwritten.
work=$(mktemp -d)
app=
cleanup() {
    [ -z "$app" ] || { kill "$app" 2>/dev/null; wait "$app" 2>/dev/null; } || true
    rm -rf "$work"
}
trap cleanup EXIT

cpack --config "$config" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack could not build the package"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
# README tells people to install parentheses-checker_*.deb.
[ "$(basename "$deb")" == "parentheses-checker_${version}_$(dpkg --print-architecture).deb" ] ||
    fail "the package is called $(basename "$deb")"

# Exactly these files, and no stray headers or libraries from the build.
dpkg-deb -x "$deb" "$work/root"
expected="./usr/bin/parentheses-checker
./usr/share/applications/$app_id.desktop
./usr/share/doc/parentheses-checker/changelog.gz
./usr/share/doc/parentheses-checker/copyright
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/man1/parentheses-checker.1.gz
./usr/share/metainfo/$app_id.metainfo.xml"
files=$(cd "$work/root" && find . -type f | LC_ALL=C sort)
[ "$files" == "$expected" ] || fail "the package holds:"$'\n'"$files"$'\n'"not:"$'\n'"$expected"
[ -x "$work/root/usr/bin/parentheses-checker" ] || fail "the program is not executable"

# The desktop entry names the icon that the package installs (the metainfo takes it from there).
share=$work/root/usr/share
grep -qx "Icon=$app_id" "$share/applications/$app_id.desktop" || fail "the desktop entry's icon"
# One version everywhere: the release in the metainfo, the manual page's footer, the changelog.
grep -qE "<release version=\"$version\" date=\"[0-9]{4}-[0-9]{2}-[0-9]{2}\">" \
    "$share/metainfo/$app_id.metainfo.xml" || fail "the metainfo has no release $version"
man_page=$(zcat "$share/man/man1/parentheses-checker.1.gz")
grep -qE "^\.TH .* \"Parentheses checker $version\"" <<<"$man_page" ||
    fail "the manual page does not give version $version"
changelog=$(zcat "$share/doc/parentheses-checker/changelog.gz")
[ "${changelog%%$'\n'*}" == "parentheses-checker ($version) unstable; urgency=medium" ] ||
    fail "the changelog does not start with version $version"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" == parentheses-checker ] || fail "Package: $(field Package)"
[ "$(field Version)" == "$version" ] || fail "Version: $(field Version)"
[ "$(field Section)" == utils ] || fail "Section: $(field Section)"
# The maintainer is the project's own, at the domain its application id names.
[[ "$(field Maintainer)" == *" <"*"@parentheses-checker.org>" ]] ||
    fail "Maintainer: $(field Maintainer)"
[ "$(field Recommends)" == qt6-wayland ] || fail "Recommends: $(field Recommends)"
[ -n "$(field Description)" ] || fail "no Description"
# Each Qt library the program links must come from a package that Depends names: the package that
# holds it here, whose name depends on the release (libqt6core6, or libqt6core6t64 since the
# 64-bit time transition).
depends=$(field Depends)
qt_libraries=$(readelf -d "$work/root/usr/bin/parentheses-checker" |
    sed -n 's/.*(NEEDED).*\[\(libQt6[A-Za-z]*\.so\.6\)\]/\1/p')
[ -n "$qt_libraries" ] || fail "the program links no Qt library"
for library in $qt_libraries; do
    package=$(dpkg -S "*/$library" | sed -n '1s/:.*//p')
    [ -n "$package" ] || fail "no installed package holds $library"
    grep -qE "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

# A window program runs until it is closed: still running after two seconds means it started.
QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/parentheses-checker" >"$work/run.log" 2>&1 &
app=$!
sleep 2
kill -0 "$app" 2>/dev/null || {
    status=0
    wait "$app" || status=$?
    cat "$work/run.log"
    fail "the unpacked program ended at once with status $status"
}
echo "PASS: $(basename "$deb") holds the seven files, version $version in each, Section utils," \
    "Depends: $depends; the unpacked program stays up"

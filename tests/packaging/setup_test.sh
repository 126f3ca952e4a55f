#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/setup run by a user who is neither root nor has sudo, with packages missing: one line that
# names them, status 1, and no apt-get. Running the program needs no test-only package.
# Usage: setup_test.sh SETUP
set -uo pipefail
setup=$1

fail() { echo "FAIL: $*"; exit 1; }

# A PATH without sudo, whose dpkg-query finds nothing installed and whose apt-get says it ran.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
bin=$work/bin
mkdir -m 755 "$bin"
for tool in env grep id; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
printf '#!/bin/sh\necho apt-get ran\n' >"$bin/apt-get"
chmod 755 "$bin/dpkg-query" "$bin/apt-get"
# As root it runs as nobody, who may not read the source tree (a clone in a private folder): the
# script is copied where nobody can read it.
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
install -m 0644 "$setup" "$work/setup"

# The arguments; packages the line must name; packages it must not name.
cases=(
    "|g++ cmake qt6-base-dev libhwy-dev dpkg-dev|libgtest-dev libbenchmark-dev libx11-dev lintian"
    "--tests|g++ libgtest-dev libbenchmark-dev libxdamage-dev xvfb reuse lintian clang|"
)
for case in "${cases[@]}"; do
    IFS='|' read -r arguments named not_named <<<"$case"
    status=0
    # shellcheck disable=SC2086 # no arguments at all, or the one given
    output=$("${as_user[@]}" env PATH="$bin" /bin/bash "$work/setup" $arguments 2>&1) || status=$?
    [ "$status" -eq 1 ] || fail "setup $arguments: status $status, not 1: $output"
    [ "$(wc -l <<<"$output")" -eq 1 ] || fail "setup $arguments: not one line: $output"
    grep -q "apt-get install" <<<"$output" || fail "setup $arguments: no apt-get install: $output"
    for package in $named; do
        grep -qw -- "$package" <<<"$output" || fail "setup $arguments: $package not named: $output"
    done
    for package in $not_named; do
        ! grep -qw -- "$package" <<<"$output" || fail "setup $arguments: names $package: $output"
    done
done
echo "PASS: without root or sudo, one line names the missing packages and the status is 1"

#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry passes desktop-file-validate without a word (it exits with 0 on hints, such as
# a missing main menu category), and its generic name is not its name again, which menus that show
# both would repeat.
# Usage: desktop_entry_test.sh DESKTOP_ENTRY
set -uo pipefail
entry=$1

fail() { echo "FAIL: $*"; exit 1; }

output=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $output"
[ -z "$output" ] || fail "desktop-file-validate: $output"
name=$(sed -n 's/^Name=//p' "$entry")
generic_name=$(sed -n 's/^GenericName=//p' "$entry")
[ "${generic_name,,}" != "${name,,}" ] || fail "GenericName repeats Name: $generic_name"
echo "PASS: desktop-file-validate says nothing, and GenericName is not Name"

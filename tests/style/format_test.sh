#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every C++ file of the project is formatted as the committed .clang-format says.
# Usage: format_test.sh SOURCE_DIR
set -uo pipefail
cd "$1" || exit 1

# The project's own C++ folders; build folders and generated code are not among them.
mapfile -t files < <(find src reference tests bench fuzz -name '*.cpp' -o -name '*.h' | sort)
[ ${#files[@]} -gt 0 ] || { echo "FAIL: no C++ files found in $1"; exit 1; }
if ! clang-format --dry-run --Werror "${files[@]}"; then
    echo "FAIL: not formatted; run: clang-format -i FILE"
    exit 1
fi
echo "PASS: ${#files[@]} C++ files formatted as .clang-format says"

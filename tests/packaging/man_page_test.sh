#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Parentheses checker developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The manual page formats without a single roff warning, and shows every section it must have.
# Usage: man_page_test.sh PAGE
set -uo pipefail
page=$1

fail() { echo "FAIL: $*"; exit 1; }

# Man and groff print their warnings to standard error, the formatted page to standard output.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null) ||
    fail "man could not format the page: $warnings"
[ -z "$warnings" ] || fail "roff warnings: $warnings"
text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page")

for heading in NAME SYNOPSIS DESCRIPTION "EXIT STATUS"; do
    grep -qx "$heading" <<<"$text" || fail "no $heading section"
done
# The four reports, word for word as the window shows them.
for report in "Parents are balanced" "Missing left parenthesis" "Missing right parenthesis" \
    "Please enter some text."; do
    grep -qF "$report" <<<"$text" || fail "the page does not name the report '$report'"
done
echo "PASS: no roff warnings; NAME, SYNOPSIS, DESCRIPTION, EXIT STATUS and the four reports"
